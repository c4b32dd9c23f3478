// The names a recovered source gives its statements, and what each
// statement's lines leave room for. A base keeps no names, so they are
// made up: the text itself where it is a name, else the words of the text
// run together, else a short one.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "base/tables.h"

/// The name chosen for one statement, and what its lines allow.
struct NamePlan {
  std::string name;                  // as written wherever the statement is named
  std::size_t declarationCap = 0;    // the longest name its line NAME<LO,HI>:=TEXT leaves room for
  std::size_t groupCap = NameText::kCapacity;  // the longest name its group line leaves room for
  bool bare = false;                 // declared by its text alone, which is then its name
  bool named = false;
};

/// Everything the source is written from, beside the tables.
struct Recovery {
  int statements = 0;
  int rules = 0;
  std::vector<NamePlan> plans;                 // [1..statements]
  std::vector<std::vector<int>> concludedBy;   // [1..statements]: the rules with that conclusion
  std::vector<std::vector<int>> plainGroups;   // [1..]: the members of plain group k
  std::vector<std::vector<int>> numericGroups; // [1..]: the members of numeric group -k
  std::set<std::string> takenKeys;             // the names in use, as kbc compares them
};

/// The plan for the base held in the tables: its counts, its rules by
/// conclusion, its groups and a name for every statement, each within
/// what its declaration and its group line leave room for.
Recovery PlanRecovery();
