// Notes on standard error about the traps that the rules of names and line
// ends set for a user of Unix, and about a failed file or console
// operation: what the compiler did, said in its own voice. A note changes
// nothing else (standard output, the compiled base and the exit status
// stay as they are), and one that cannot be written is dropped. The driver
// gives each kind at most once a run.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/run.h"
#include "output/output_name.h"
#include "system/io_layer.h"

/// The arguments of the command line after the first, which are not
/// compiled.
void NoteIgnoredArguments(std::string_view words);

/// The answer at the prompt came from a pipe or a file and ended with the
/// input, not with a line end.
void NoteAnswerWithoutLineEnd();

/// The source's name was cut to 79 characters: names the file read.
void NoteSourceName(const SourceName& source);

/// The compiled base's name is not the source's own name with ".bz"
/// beside it: the source is standard input, the file name starts with
/// '.', or the cut to 79 characters changed it. Names the file written.
void NoteOutputName(const SourceName& source, const OutputName& name);

/// After the Runtime error line: the file that `operation` concerns (the
/// source, or its compiled base `baseName`, as the file system got them;
/// standard input or output where there is no file), what failed (the
/// operation's own failure note) and the system's `reason`.
void NoteIoFailure(IoOperation operation, std::string_view reason, const SourceName& source,
                   std::string_view baseName);
