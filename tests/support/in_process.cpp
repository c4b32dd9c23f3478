#include "tests/support/in_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "driver/driver.h"

KbcRun RunInProcess(const KbcRequest& request, int (*hook)(IoOperation operation)) {
  TempDir io;
  std::string inputPath = io / "stdin";
  std::string outputPath = io / "stdout";
  WriteFile(inputPath, request.input);

  std::vector<const char*> argv = {"kbc"};
  for (const std::string& arg : request.args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);

  pid_t child = fork();
  if (child == 0) {
    int in = open(request.stdinPath.empty() ? inputPath.c_str() : request.stdinPath.c_str(), O_RDONLY);
    int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(120);
    if (!request.workDir.empty() && chdir(request.workDir.c_str()) != 0) _exit(121);
    ioFaultHook = hook;
    _exit(RunCompiler(static_cast<int>(argv.size()) - 1, argv.data()));
  }
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  int status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  return {ReadFile(outputPath), status};
}
