// Ctrl-C, whenever it comes: at the prompt, while the source is read,
// after a warning; from a pipe and at a terminal. The run ends at once with
// status 255 and nothing printed by kbc itself, and no file is touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/run_kbc.h"
#include "tests/support/terminal_session.h"

namespace {

using Names = std::vector<std::string>;

const std::string kPrompt = "Zadej jmeno vstupniho souboru :";
const std::string kOlderBase = "older base\r\n";

TEST(Interrupt, AtThePromptFromAPipe) {
  TempDir dir;
  WriteFile(dir / "kb.bz", kOlderBase);
  int in[2];
  int out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  pid_t pid = StartKbc({}, dir.Path(), in[0], out[1]);
  close(in[0]);
  close(out[1]);
  std::string output = ReadAtLeast(out[0], kPrompt.size());
  ASSERT_EQ(output, kPrompt);  // kbc now waits for the answer
  kill(pid, SIGINT);
  EXPECT_EQ(WaitForExit(pid), 255);
  output += ReadAtLeast(out[0], SIZE_MAX);
  EXPECT_EQ(output, kPrompt);
  EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz"}));
  EXPECT_EQ(ReadFile(dir / "kb.bz"), kOlderBase);
  close(in[1]);
  close(out[0]);
}

TEST(Interrupt, WhileASlowSourceIsRead) {
  signal(SIGPIPE, SIG_IGN);  // should kbc be gone, a write here just fails
  TempDir dir;
  TempDir io;
  std::string fifo = dir / "kb.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  WriteFile(dir / "kb.bz", kOlderBase);
  int in = OpenOrDie("/dev/null", O_RDONLY);
  int out = OpenOrDie(io / "stdout", O_WRONLY | O_CREAT | O_TRUNC);
  pid_t pid = StartKbc({"kb.txt"}, dir.Path(), in, out);
  close(in);
  close(out);

  int writer = OpenFifoForWriting(fifo);
  ASSERT_GE(writer, 0);
  std::string part = Crlf("<0,5>\nA\nB\nA => B\nC := half a li");
  ASSERT_EQ(write(writer, part.data(), part.size()), static_cast<ssize_t>(part.size()));
  // Once kbc has taken every byte it waits for the rest of the line.
  WaitUntilTaken(writer);
  kill(pid, SIGINT);
  EXPECT_EQ(WaitForExit(pid), 255);
  close(writer);
  EXPECT_EQ(ReadFile(io / "stdout"), "");
  EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz", "kb.txt"}));
  EXPECT_EQ(ReadFile(dir / "kb.bz"), kOlderBase);
}

// The second group line moves A into another group.
const std::string kMovedSource = "A\r\n(A)\r\n(A)\r\n";
const std::string kMoved = "Varovani : Vyrok A byl prerazen do jine skupiny!\r\n";

TEST(Interrupt, AfterAWarningOnAPipe) {
  signal(SIGPIPE, SIG_IGN);
  TempDir dir;
  std::string fifo = dir / "kb.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  int in = OpenOrDie("/dev/null", O_RDONLY);
  pid_t pid = StartKbc({"kb.txt"}, dir.Path(), in, out[1]);
  ASSERT_GT(pid, 0);
  close(in);
  close(out[1]);

  int writer = OpenFifoForWriting(fifo);
  ASSERT_GE(writer, 0);
  WriteAll(writer, kMovedSource);
  // The source stays open: the warning comes while kbc waits for more.
  std::string output = ReadAtLeast(out[0], kMoved.size());
  EXPECT_EQ(output, kMoved);
  kill(pid, SIGINT);

  EXPECT_EQ(WaitForExit(pid), 255);
  output += ReadAtLeast(out[0], SIZE_MAX);
  close(out[0]);
  close(writer);
  EXPECT_EQ(output, kMoved);
  EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.txt"}));
}

TEST(Interrupt, AfterAWarningAtATerminal) {
  const std::string prompt = "Zadej jmeno vstupniho souboru :";
  TempDir dir;
  TerminalSession session(dir.Path());
  ASSERT_TRUE(session.Started());
  ASSERT_EQ(session.ShownUntil(prompt), prompt);
  // An empty answer: the source is typed at the terminal. Each line is
  // echoed before the next is typed, so what the screen shows is in order.
  std::string screen = prompt + "\r\n";
  session.Type("\r");
  for (const char* line : {"A", "(A)", "(A)"}) {
    ASSERT_EQ(session.ShownUntil(screen), screen);
    session.Type(std::string(line) + "\r");
    screen += std::string(line) + "\r\n";
  }
  // The terminal turns the LF of the warning's CR LF into CR LF again, and
  // the LF of its located line on standard error too.
  screen += "Varovani : Vyrok A byl prerazen do jine skupiny!\r\r\n";
  screen += "<stdin>:3: warning: Varovani : Vyrok A byl prerazen do jine skupiny!\r\n";
  ASSERT_EQ(session.ShownUntil(screen), screen);
  session.Type("\x03");

  EXPECT_EQ(session.Status(), 255);
  EXPECT_EQ(session.ShownUntil(""), screen + "^C");
  EXPECT_EQ(ListDir(dir.Path()), Names{});
}

TEST(Interrupt, AtThePromptOfATerminal) {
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
