// The compilation driver's steps that others reuse: the kind of a line,
// and compiling a line or a whole source. (One run of kbc, from the
// command line to the exit status, is driver/run.h.)
#pragma once

#include <cstdint>
#include <string_view>

#include "base/compile_state.h"
#include "base/knowledge_base.h"
#include "text/line_reader.h"

enum class LineKind : std::uint8_t { Blank, Declaration, Rule, Group };

/// The kind of one source line (a blank line is also one of only a
/// comment), and what its line compiler is given: a declaration's text in
/// `before`; a rule's premises in `before` and conclusion in `after`; a
/// group's members in `after`. All are views of `line`, the comment left
/// out.
LineKind ClassifyLine(std::string_view line, std::string_view& before, std::string_view& after);

/// The same by the language's tests asked one after another (":=", then
/// "=>", then '('): ClassifyLine's definition (tests hold the two
/// together).
LineKind ClassifyLineByItsTests(std::string_view line, std::string_view& before, std::string_view& after);

/// Classifies one source line and hands it to its line compiler. The line
/// itself is left as it is.
void CompileLine(KnowledgeBase& base, CompileState& state, std::string_view line);

/// Compiles the source from `reader` line by line, in file order, until
/// its end or the line that reports the first error (state.currentLine and
/// state.lineNumber then name it). Lines are counted on from
/// state.lineNumber, 0 in a fresh state.
void CompileSource(KnowledgeBase& base, CompileState& state, LineReader& reader);
