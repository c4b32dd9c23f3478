// The source recovered from a compiled base: a text that kbc compiles back
// to the very same base, byte for byte.
#pragma once

#include <string>

#include "base/tables.h"

/// A source for `base`, as kbc leaves it after a clean compile or as
/// ReadCompiledBase fills it. Statement names are
/// not used: a base keeps none, so they are made up. Comments (in Czech
/// without diacritics, like kbc's messages) give each statement's number,
/// whether it is a goal, the rules that conclude it and its group. Every
/// line ends with CR LF and keeps within the 255 characters kbc reads.
std::string RecoveredSource(const KnowledgeBase& base);
