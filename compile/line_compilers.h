// One compiler for each kind of source line. Each checks its line, enters
// what it declares into the tables and reports errors through ReportError;
// failure shows in compileState.errorFlag.
#pragma once

#include "text/fixed_text.h"

/// NAME [<LO,HI>] [:= TEXT], or the weight-range line <LO,HI>.
void DeclareStatement(Text text);

/// [CONTEXT :] P1 & ... & P4 => CONCLUSION [(WEIGHT)], given as the texts
/// before and after the first "=>".
void CompileRule(Text premiseText, Text conclusionText);

/// ( M1, M2, ... ), given as the text after the first '('.
void DefineGroup(Text memberText);
