// The closing checks after a clean compile, and the compiled base file.
#pragma once

#include <cstddef>
#include <string>

#include "output/base_file.h"
#include "text/fixed_text.h"
#include "text/line_buffer.h"

/// The compiled base's name for a source name: cut before its first '.',
/// plus ".bz", as handed to the file system (cut to 79 characters).
std::string OutputNameFor(Text sourceName);

/// The most bytes a compiled base can take: every table full, every text
/// and every number at its longest.
extern const std::size_t kLargestBase;

/// Puts the whole compiled base into `base`, writing the console warning
/// about each goal that no rule mentions right after that goal's line.
void FormatCompiledBase(LineBuffer& base);

/// Counts the goals, warns, and writes the compiled base named after
/// compileState.sourceName. Returns the exit status: 0, or 5 when the
/// output would replace the source. File failures end the run.
int WriteCompiledBase(const FileIdentity& source);
