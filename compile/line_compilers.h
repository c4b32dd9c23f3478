// One compiler for each kind of source line. Each checks its line, enters
// what it declares into the tables and reports errors through ReportError;
// failure shows in compileState.errorFlag. Each takes views of the line
// being compiled and leaves the line as it is.
#pragma once

#include <string_view>

/// NAME [<LO,HI>] [:= TEXT], or the weight-range line <LO,HI>.
void DeclareStatement(std::string_view text);

/// [CONTEXT :] P1 & ... & P4 => CONCLUSION [(WEIGHT)], given as the texts
/// before and after the first "=>".
void CompileRule(std::string_view premiseText, std::string_view conclusionText);

/// ( M1, M2, ... ), given as the text after the first '('.
void DefineGroup(std::string_view memberText);
