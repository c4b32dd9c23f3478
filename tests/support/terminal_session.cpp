/*
 * Starts kbc on a pseudo-terminal and keeps the other end, through which a test types keys and
 * collects the output. ShownUntil adds to shown_ over the whole session, so a text shown earlier
 * is found without reading. Status reads the output to its end, reaps the child and sets exited_,
 * which tells the destructor that nothing is left to kill.
 */
#include "tests/support/terminal_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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

TerminalSession::TerminalSession(const std::string& workDir) {
  termios settings = UsersTerminal();
  pid_ = forkpty(&terminal_, nullptr, &settings, nullptr);
  if (pid_ == 0) {
    if (chdir(workDir.c_str()) != 0) _exit(121);
    // Ignored signals and the signal mask survive exec; reset here, they cannot keep Ctrl-C from
    // interrupting kbc.
    signal(SIGINT, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execl(KBC_BINARY, KBC_BINARY, static_cast<char*>(nullptr));
    _exit(122);
  }
}

TerminalSession::~TerminalSession() {
  // A failed fork leaves -1 in pid_, and kill with -1 would signal every process it may.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (terminal_ >= 0) close(terminal_);
}

const std::string& TerminalSession::ShownUntil(const std::string& text) {
  // An empty text would be found at once, so it is tested first to keep the reading going until
  // the end.
  while (text.empty() || shown_.find(text) == std::string::npos) {
    pollfd ready = {terminal_, POLLIN, 0};
    // The time limit starts anew with each piece of output.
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

void TerminalSession::Type(const std::string& keys) {
  ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

int TerminalSession::Status() {
  // Output is drained first: a child blocked on a full terminal would never end, and waitpid would
  // wait forever.
  ShownUntil("");
  int waitStatus = 0;
  waitpid(pid_, &waitStatus, 0);
  exited_ = true;
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}
