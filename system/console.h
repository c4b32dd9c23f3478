// The console's messages. Each line is written the moment it is made, in
// one piece, so that at a terminal a warning shows at once and an
// interrupted run has shown every line it made before; only the lines of
// a batch, which come all at once (the closing warnings), are gathered and
// written together, one write to each stream.
//
// Standard output carries the messages as the language fixes them, each
// line ended by CR LF. Standard error carries what is said beside them:
// notes, and each message again after its location in the form that
// compilers on Linux share and editors read ("kb.txt:7: error: ..."),
// each line ended by LF as those tools expect. Every line of standard
// error stays one line that shows what it holds: a control byte, a
// backslash, a byte of no valid UTF-8 character and a character that
// shows nothing or turns the text (the C1 controls, U+FEFF, U+2028,
// U+2029, the marks of direction) are written as escapes (\t, \n, \r, \\,
// \xHH for each other byte); printable ASCII and every other UTF-8
// character, Czech letters among them, pass as they are.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

/// The kinds of located line, as editors classify them.
inline constexpr std::string_view kErrorKind = "error";
inline constexpr std::string_view kWarningKind = "warning";
inline constexpr std::string_view kNoteKind = "note";

/// Writes the pieces side by side as one line ended by CR LF.
void WriteConsoleLine(std::initializer_list<std::string_view> pieces);
/// Writes `prompt` without a line end.
void WritePrompt(std::string_view prompt);
/// Writes the pieces as one line to standard error; never fails the run.
void WriteNoteLine(std::initializer_list<std::string_view> pieces);

/// Writes "FILE:LINE: KIND: " and the pieces as one line to standard
/// error, where `file` names the source as located lines name it; nothing
/// while `file` is empty. Never fails the run.
void WriteLocatedLine(std::string_view file, std::string_view kind, std::uint64_t line,
                      std::initializer_list<std::string_view> pieces);
/// Writes the pieces as a console line, then as a located line of `kind`
/// in `file` at `line`.
void WriteMessageLine(std::string_view file, std::string_view kind, std::uint64_t line,
                      std::initializer_list<std::string_view> pieces);

/// From here until EndConsoleBatch, the lines above are gathered instead
/// of written: each stream's lines in the order made, or both streams'
/// in one where they are one file (ConsoleStreamsShareAFile). They go out
/// in one write to each stream at the end (sooner only where the batch's
/// room of some hundred kilobytes is full), standard output first. A failed
/// write of standard output ends the run as a line's failed write did,
/// after the lines of standard error made before the first line it did not
/// write whole. For lines made but not yet written when Ctrl-C comes, see
/// WritePendingConsoleLines.
void BeginConsoleBatch();
void EndConsoleBatch();

/// For the interrupt's handler, which ends the run: writes the lines of a
/// batch not yet written, so that every line made before the signal is
/// shown. While a stream's write is under way the kernel may have taken a
/// part of it, which cannot be told from here: that stream gets nothing
/// more (no byte is written twice; a write to a file is never cut short by
/// a signal, only one to a terminal or pipe that was waiting), the other
/// still gets its lines. Safe in a signal handler.
void WritePendingConsoleLines();
