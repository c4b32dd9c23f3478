// One compiler for each kind of source line. Each checks its line, enters
// what it declares into the knowledge base and reports errors through
// ReportError; failure shows in state.errorFlag. Each takes views of the
// line being compiled and leaves the line as it is.
#pragma once

#include <string_view>

#include "base/compile_state.h"
#include "base/knowledge_base.h"

/// NAME [<LO,HI>] [:= TEXT], or the weight-range line <LO,HI>.
void DeclareStatement(KnowledgeBase& base, CompileState& state, std::string_view text);

/// [CONTEXT :] P1 & ... & P4 => CONCLUSION [(WEIGHT)], given as the texts
/// before and after the first "=>".
void CompileRule(KnowledgeBase& base, CompileState& state, std::string_view premiseText,
                 std::string_view conclusionText);

/// ( M1, M2, ... ), given as the text after the first '('.
void DefineGroup(KnowledgeBase& base, CompileState& state, std::string_view memberText);
