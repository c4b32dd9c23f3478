// Notes on standard error about the traps that the rules of names and line
// ends set for a user of Unix, and about a failed file or console
// operation: what the compiler did, said in its own voice. A note changes
// nothing else (standard output, the compiled base and the exit status
// stay as they are), and one that cannot be written is dropped. The driver
// gives each kind at most once a run.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/io_layer.h"

/// The words of the command line after the first, which are not compiled.
void NoteIgnoredArguments(std::string_view words);

/// The answer at the prompt came from a pipe or a file and ended with the
/// input, not with a line end.
void NoteAnswerWithoutLineEnd();

/// Line `lineNumber` of a source with CR line ends holds an LF, which is
/// a character of that line; located at the line.
void NoteLfInLine(std::uint64_t lineNumber);

/// The source's name was cut to 79 characters: names the file read.
void NoteSourceName(std::string_view sourceName);

/// The compiled base's name is not the source's own name with ".bz"
/// beside it: the file name starts with '.', or the cut to 79 characters
/// changed it. Names the file written.
void NoteOutputName(std::string_view sourceName);

/// After the Runtime error line: the file that `operation` concerns (of
/// the source compileState.sourceName, or its compiled base; standard
/// input or output where there is no file), what failed and the system's
/// reason for `error`.
void NoteIoFailure(IoOperation operation, int error);
