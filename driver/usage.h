// What `kbc --help` and `kbc --version` print.
#pragma once

#include <string_view>

/// The usage, or the version, when the first argument asks for it (the
/// whole argument "--help" or "--version"); false for any other argument,
/// which names a source (so a file called --help is reached as ./--help).
bool AnswerOption(std::string_view firstArgument);
