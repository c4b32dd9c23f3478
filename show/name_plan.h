// The names a recovered source gives its statements, and what each
// statement's lines leave room for. A base keeps no names, so they are
// made up: the text itself where it is a name, else the words of the text
// run together, else a short one.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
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
/// what its declaration and its group line leave room for where the base
/// allows that (see FirstPlanFault).
Recovery PlanRecovery();

/// The statement whose planned name is `name` as kbc compares names
/// (spaces and letter case aside, the first 10 characters); 0 for none.
int FindPlannedName(const Recovery& recovery, std::string_view name);

/// Why no source can name the statements of a base as it needs.
enum class PlanFaultKind {
  None,
  BareNameTaken,     // a text fits its line only alone, as the name, and that name is another's
  NoShortName,       // a text leaves room for a name of one character, and none is left
  GroupLineTooLong,  // a group's members cannot be listed in one line
};

struct PlanFault {
  PlanFaultKind kind = PlanFaultKind::None;
  int statement = 0;  // the statement without a name, or the last member of the group
};

/// The first statement, in order, whose planned name does not fit its
/// declaration, then the first group (plain ones first) whose line does
/// not fit: the plan solves every layout that a source can have, so what
/// it cannot fit no source could have held.
PlanFault FirstPlanFault(const Recovery& recovery);

/// The length of the group line "(A,B,C)" that lists `members` by their
/// planned names.
std::size_t PackedGroupLineLength(const Recovery& recovery, const std::vector<int>& members);
