#include "tests/support/in_process.h"

#include <unistd.h>

#include "driver/driver.h"

namespace {

int (*childHook)(IoOperation operation) = nullptr;

void RunCompilerHere(const std::vector<std::string>& argv) {
  std::vector<const char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(arg.c_str());
  pointers.push_back(nullptr);
  ioFaultHook = childHook;
  _exit(RunCompiler(static_cast<int>(argv.size()), pointers.data()));
}

}  // namespace

KbcRun RunInProcess(const KbcRequest& request, int (*hook)(IoOperation operation)) {
  childHook = hook;
  return RunChild(request, RunCompilerHere);
}
