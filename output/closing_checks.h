// The warnings about a knowledge base that compiled cleanly. They change
// nothing in it; each goes to the compilation's messages.
#pragma once

#include "base/compile_state.h"
#include "base/knowledge_base.h"

/// Warns when no statement is a goal. Runs before the compiled base's
/// file is created.
void WarnIfNoGoals(const KnowledgeBase& base, CompileState& state);

/// Warns of each goal that no rule concludes, which is then in no rule at
/// all, in the order of the statements. Runs once the compiled base's file
/// is open, before it is written.
void WarnOfGoalsInNoRule(const KnowledgeBase& base, CompileState& state);
