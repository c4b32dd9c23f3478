// How the compiler reports: each message goes to the compilation's sink,
// and an error sets its flag.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/compile_state.h"

/// Sends the pieces, side by side, as one error line and sets errorFlag.
void ReportError(CompileState& state, std::initializer_list<std::string_view> pieces);

/// Sends the pieces as one warning line about source line `line` (0: the
/// source as a whole); errorFlag is left alone.
void ReportWarning(CompileState& state, std::uint64_t line, std::initializer_list<std::string_view> pieces);

/// Sends the pieces as one note about source line `line`.
void ReportNote(CompileState& state, std::uint64_t line, std::initializer_list<std::string_view> pieces);
