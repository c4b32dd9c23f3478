// The built kbc-lsp over real pipes: every byte it writes to standard
// output, and its exit status, for whole sessions kept as golden files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/run_kbc.h"

namespace {

// Runs kbc-lsp with `input` through a pipe as its standard input and a
// pipe as its standard output; what it wrote and how it ended.
// With `late`, its standard input is in non-blocking mode and the input
// comes a while after the start.
KbcRun RunServer(const std::string& input, const std::vector<std::string>& args = {}, bool late = false) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) ADD_FAILURE() << "pipe";
  if (late && fcntl(in[0], F_SETFL, O_NONBLOCK) != 0) ADD_FAILURE() << "O_NONBLOCK";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv{const_cast<char*>(KBC_LSP_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  signal(SIGPIPE, SIG_IGN);  // should the server be gone, a write here just fails
  if (late) usleep(100000);  // the server has found nothing to read yet
  // The sessions are far smaller than a pipe's buffer, so the whole input
  // goes in before the output is read.
  EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in[1]);
  std::string output = ReadAtLeast(out[0], std::string::npos);
  close(out[0]);
  return {output, WaitForExit(pid)};
}

struct SessionCase {
  const char* name;  // NAME.in is sent, NAME.out expected
  int status;
};

TEST(LspProgram, ServesWholeSessionsOverPipes) {
  const SessionCase cases[] = {
      {"session", 0},      // initialize, open, a malformed frame, bad JSON, change, shutdown, exit
      {"no-shutdown", 1},  // exit without shutdown
      {"cut-off", 1},      // the input ends inside a frame
      {"bad-frames", 0},   // a bad length before initialize, a length more than was sent, params null
      {"burst", 0},        // changes typed faster than compiled: one publish before a request, one after
  };
  const std::string folder = std::string(KBC_LSP_GOLDEN) + "/../program/";
  for (const SessionCase& c : cases) {
    SCOPED_TRACE(c.name);
    KbcRun run = RunServer(ReadFile(folder + c.name + ".in"));
    if (std::getenv("KBC_UPDATE_GOLDEN") != nullptr) WriteFile(folder + c.name + ".out", run.output);
    EXPECT_EQ(run.output, ReadFile(folder + c.name + ".out"));
    EXPECT_EQ(run.status, c.status);
  }
}

// A writer that set O_NONBLOCK on the shared pipe, and comes late: the
// server waits for its messages.
TEST(LspProgram, WaitsForANonBlockingStandardInput) {
  const std::string folder = std::string(KBC_LSP_GOLDEN) + "/../program/";
  KbcRun run = RunServer(ReadFile(folder + "session.in"), {}, true);
  EXPECT_EQ(run.output, ReadFile(folder + "session.out"));
  EXPECT_EQ(run.status, 0);
}

TEST(LspProgram, AnswersItsOptions) {
  KbcRun version = RunServer("", {"--version"});
  EXPECT_EQ(version.output, "kbc-lsp " KBC_VERSION "\n");
  EXPECT_EQ(version.status, 0);
  KbcRun wrong = RunServer("", {"--port=1"});
  EXPECT_EQ(wrong.output, "");
  EXPECT_EQ(wrong.status, 2);
}

}  // namespace
