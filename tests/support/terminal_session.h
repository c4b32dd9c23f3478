// End-to-end test support: kbc at a real terminal, a pseudo-terminal with
// the settings a user's terminal has (the Enter key sends CR, which the
// terminal turns into LF; output LFs become CR LF; Ctrl-C interrupts).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>

/// How long a session waits for the terminal to show more.
constexpr int kHangGuardMilliseconds = 120 * 1000;

termios UsersTerminal();

/// kbc started without an argument on a terminal of its own.
class TerminalSession {
 public:
  explicit TerminalSession(const std::string& workDir);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool Started() const { return pid_ > 0; }

  /// What the terminal has shown so far, reading until it shows `text`
  /// (or, for an empty `text`, until kbc has closed the terminal).
  const std::string& ShownUntil(const std::string& text);

  void Type(const std::string& keys);

  /// Waits for kbc to end; the exit status, or 128 + the signal.
  int Status();

 private:
  int terminal_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string shown_;
};
