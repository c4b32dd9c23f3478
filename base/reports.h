// How the compiler reports: each message goes to the compilation's sink
// with its identity and what it concerns, and an error sets its flag.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/compile_state.h"
#include "base/message_sink.h"

/// Sends the pieces, side by side, as one error line about the line being
/// compiled and sets errorFlag; `piece` is the part of that line it is
/// about (empty: none).
void ReportError(CompileState& state, MessageId id, std::initializer_list<std::string_view> pieces);
void ReportErrorAbout(CompileState& state, MessageId id, std::string_view piece,
                      std::initializer_list<std::string_view> pieces);

/// Sends the pieces as one warning line about source line `line` (0: the
/// source as a whole), or about statement `statement`'s declaration
/// there; errorFlag is left alone.
void ReportWarning(CompileState& state, MessageId id, std::uint64_t line, std::uint8_t statement,
                   std::initializer_list<std::string_view> pieces);

/// Sends the pieces as one note about source line `line`, or about
/// statement `statement`'s declaration there.
void ReportNote(CompileState& state, MessageId id, std::uint64_t line, std::uint8_t statement,
                std::initializer_list<std::string_view> pieces);
