// Buffered console output. Every line ends with CR LF. The buffer is
// flushed when full, before the prompt's answer is read, and before exit.
#pragma once

#include <initializer_list>
#include <string_view>

/// Writes the pieces side by side as one line.
void WriteConsoleLine(std::initializer_list<std::string_view> pieces);
/// Writes `prompt` without a line end and makes sure it is shown.
void WritePrompt(std::string_view prompt);
/// Writes out what is pending; a failure ends the run.
void FlushConsole();

// For the failure report, which must not fail again while reporting.
/// Writes out what is pending, ignoring errors; false when it failed.
bool TryFlushConsole();
/// Forgets what is pending.
void DiscardConsole();
/// Writes one line straight to standard output, ignoring errors.
void TryWriteConsoleLineDirect(std::string_view line);
