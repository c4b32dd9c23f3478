// The names a recovered source gives its statements. A base keeps no
// names, so they are made up within the room that show/name_layout.h
// settles: the text itself where it is a name, else the words of the text
// run together, else a short one.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/tables.h"
#include "show/name_layout.h"

/// The name chosen for one statement.
struct NamePlan {
  std::string name;    // as written wherever the statement is named
  bool bare = false;   // declared by its text alone, which is then its name
  bool named = false;
};

/// Everything the source is written from, beside the tables: planned once
/// a run, for every step that names statements.
struct Recovery {
  const KnowledgeBase* base = nullptr;        // the base whose source is recovered
  int statements = 0;
  int rules = 0;
  NameLayout layout;                           // the room of each name, and the groups
  std::vector<NamePlan> plans;                 // [1..statements]
  std::vector<std::vector<int>> concludedBy;   // [1..statements]: the rules with that conclusion
  std::set<std::string> takenKeys;             // the names in use, as kbc compares them
};

/// The plan for the base held in the tables: its counts, its rules by
/// conclusion, its groups and a name for every statement, each within the
/// room of its layout. Where FirstNameFault finds a fault, some name does
/// not fit (the base is not one kbc could have written).
Recovery PlanRecovery(const KnowledgeBase& base);

/// The statement whose planned name is `name` as kbc compares names
/// (spaces and letter case aside, the first 10 characters); 0 for none.
int FindPlannedName(const Recovery& recovery, std::string_view name);
