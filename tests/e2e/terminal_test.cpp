// kbc at a real terminal: a pseudo-terminal with the settings a user's
// terminal has (the Enter key sends CR, which the terminal turns into LF;
// output LFs become CR LF; Ctrl-C interrupts).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/run_kbc.h"

namespace {

const std::string kPrompt = "Zadej jmeno vstupniho souboru :";
constexpr int kHangGuardMilliseconds = 120 * 1000;

termios UsersTerminal() {
  termios settings = {};
  settings.c_iflag = ICRNL | IXON;
  settings.c_oflag = OPOST | ONLCR;
  settings.c_cflag = CS8 | CREAD | CLOCAL;
  settings.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | IEXTEN;
  settings.c_cc[VINTR] = 3;
  settings.c_cc[VQUIT] = 28;
  settings.c_cc[VERASE] = 127;
  settings.c_cc[VKILL] = 21;
  settings.c_cc[VEOF] = 4;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, B38400);
  cfsetospeed(&settings, B38400);
  return settings;
}

// kbc started without an argument on a terminal of its own.
class TerminalSession {
 public:
  explicit TerminalSession(const std::string& workDir) {
    termios settings = UsersTerminal();
    pid_ = forkpty(&terminal_, nullptr, &settings, nullptr);
    if (pid_ == 0) {
      if (chdir(workDir.c_str()) != 0) _exit(121);
      signal(SIGINT, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execl(KBC_BINARY, KBC_BINARY, static_cast<char*>(nullptr));
      _exit(122);
    }
  }
  ~TerminalSession() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool Started() const { return pid_ > 0; }

  /// What the terminal has shown so far, reading until it shows `text`
  /// (or, for an empty `text`, until kbc has closed the terminal).
  const std::string& ShownUntil(const std::string& text) {
    while (text.empty() || shown_.find(text) == std::string::npos) {
      pollfd ready = {terminal_, POLLIN, 0};
      if (poll(&ready, 1, kHangGuardMilliseconds) != 1) {
        ADD_FAILURE() << "the terminal showed nothing more";
        break;
      }
      char buffer[4096];
      ssize_t got = read(terminal_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // EIO: the last process on the terminal has gone
      shown_.append(buffer, static_cast<std::size_t>(got));
    }
    return shown_;
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  /// Waits for kbc to end; the exit status, or 128 + the signal.
  int Status() {
    ShownUntil("");
    int waitStatus = 0;
    waitpid(pid_, &waitStatus, 0);
    exited_ = true;
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  }

 private:
  int terminal_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string shown_;
};

TEST(Terminal, TheAnswerTypedAtThePromptEndsWithEnter) {
  TempDir dir;
  WriteFile(dir / "kb.txt", Crlf("A\n"));
  TerminalSession session(dir.Path());
  ASSERT_TRUE(session.Started());
  ASSERT_EQ(session.ShownUntil(kPrompt), kPrompt);
  session.Type("kb.txt\r");
  EXPECT_EQ(session.Status(), 0);
  // The terminal echoes the answer, and turns the LF of each CR LF into
  // CR LF again.
  EXPECT_EQ(session.ShownUntil(""),
            kPrompt + "kb.txt\r\n" + "Varovani : Vyrok A neni v zadnem pravidle!\r\r\n");
  EXPECT_EQ(ReadFile(dir / "kb.bz"),
            Crlf("\n\n\n\n\n 0 \nS\n 1 \n 0 \n 1 \nA\n 0  0  0  0  0 \n 1 \n 0 \n"));
}

TEST(Terminal, CtrlCAtThePromptEndsTheRunSilently) {
  TempDir dir;
  TerminalSession session(dir.Path());
  ASSERT_TRUE(session.Started());
  ASSERT_EQ(session.ShownUntil(kPrompt), kPrompt);
  session.Type("kb");
  // Ctrl-C discards what the terminal has not shown yet: wait for the echo.
  ASSERT_EQ(session.ShownUntil(kPrompt + "kb"), kPrompt + "kb");
  session.Type("\x03");
  EXPECT_EQ(session.Status(), 255);
  // Only the terminal's own echo follows the prompt.
  EXPECT_EQ(session.ShownUntil(""), kPrompt + "kb^C");
  EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{});
}

}  // namespace
