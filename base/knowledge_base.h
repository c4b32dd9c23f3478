// The model: the knowledge base that the compiler fills and a compiled
// base describes, its statements and its rules.
//
// A plain record, passed by reference to every procedure that uses it:
// kbc's line compilers fill it, kbc-show's reader fills it from a base.
// The capacities and the rules of names are the language's
// (text/language_rules.h).
#pragma once

#include <cstdint>

#include "text/fixed_text.h"
#include "text/language_rules.h"

/// +i stands for statement i, -i for its negation, 0 for none.
using StatementRef = std::int16_t;

struct Statement {
  NameText name;                     // normalized: digits and upper-case letters only
  Text text;                         // the display text
  std::int16_t firstRule = 0;        // first rule concluding this statement; 0 if none
  std::int16_t concludingRules = 0;  // how many rules conclude it
  std::int16_t group = 0;            // 0 none, > 0 plain group, < 0 numeric group
  std::int16_t lowerBound = 0;       // the interval; both 0 for a plain statement
  std::int16_t upperBound = 0;
  bool isGoal = false;               // false once used as a premise or context
};

struct Rule {
  StatementRef context = 0;               // 0 if the rule has none
  std::int16_t conclusion = 0;            // always positive
  std::int16_t nextRule = 0;              // next rule with this conclusion; 0 at the end
  StatementRef premises[kMaxPremises]{};  // filled from the first; unused ones 0
  std::int16_t weight = 0;
};

/// What a compiled base describes. Slots are numbered from 1 (slot 0 is
/// never used) and slots 1 to the count are in use; a count never exceeds
/// its table.
struct KnowledgeBase {
  Statement statements[kMaxStatements + 1];
  Rule rules[kMaxRules + 1];
  std::uint8_t statementCount = 0;
  std::uint16_t ruleCount = 0;
  std::uint8_t maxWeight = 0;  // largest permitted |weight|; 0 means none set yet
};

/// The statement a reference names, negated or not.
inline int StatementNumberOf(StatementRef reference) { return reference < 0 ? -reference : reference; }

/// A numeric statement has an interval with a bound other than 0; <0,0>
/// gives a plain statement.
inline bool IsNumeric(const Statement& s) { return s.lowerBound != 0 || s.upperBound != 0; }

/// How many statements are goals (no rule uses them as premise or context).
std::uint8_t CountGoals(const KnowledgeBase& base);
