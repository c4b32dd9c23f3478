// The console's messages. Each line is written the moment it is made, in
// one piece, so that at a terminal a warning shows at once and an
// interrupted run has shown every line it made before.
#pragma once

#include <initializer_list>
#include <string_view>

/// Writes the pieces side by side as one line ended by CR LF.
void WriteConsoleLine(std::initializer_list<std::string_view> pieces);
/// Writes `prompt` without a line end.
void WritePrompt(std::string_view prompt);
/// Writes the pieces as one line to standard error; never fails the run.
void WriteNoteLine(std::initializer_list<std::string_view> pieces);
