// The source recovered from a compiled base: a text that kbc compiles back
// to the very same base, byte for byte.
#pragma once

#include <string>

/// A source for the base held in the tables (statementTable, ruleTable and
/// the counts and maxWeight of compileState, as kbc leaves them after a
/// clean compile or as ReadCompiledBase fills them). Statement names are
/// not used: a base keeps none, so they are made up. Every line ends with
/// CR LF.
std::string RecoveredSource();
