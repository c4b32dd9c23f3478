// The source recovered from a compiled base: a text that kbc compiles back
// to the very same base, byte for byte.
#pragma once

#include <string>

#include "show/name_plan.h"

/// A source for the base that `recovery` plans (see PlanRecovery), as kbc
/// leaves it after a clean compile or as ReadCompiledBase fills it: a base
/// keeps no names, so the statements get the planned ones. Comments (in
/// Czech without diacritics, like kbc's messages) give each statement's
/// number, whether it is a goal, the rules that conclude it and its group.
/// Every line ends with CR LF and keeps within the 255 characters kbc reads.
std::string RecoveredSource(const Recovery& recovery);
