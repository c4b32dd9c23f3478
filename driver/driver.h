// The compilation driver: one run of the compiler from the command line
// to the exit status.
#pragma once

#include <string_view>
#include <vector>

#include "text/fixed_text.h"

/// Classifies one source line and hands it to its line compiler. The line
/// itself is left as it is.
void CompileLine(std::string_view line);

/// The words of the command line as it is read here: arguments are
/// separated by any bytes of code 32 or less, quotes mean nothing. The
/// first word names the source; the others are ignored.
std::vector<std::string_view> ArgumentWords(int argc, const char* const* argv);

/// Runs one compilation and returns its exit status (0, 1, or 5 for a
/// refused output). A file or console failure ends the process instead.
int RunCompiler(int argc, const char* const* argv);
