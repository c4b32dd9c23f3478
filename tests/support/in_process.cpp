/*
 * Runs the compiler in a forked child over a chosen I/O backend. RunChild takes a plain function
 * pointer, which can carry no backend, so RunInProcess leaves it in childBackend for
 * RunCompilerHere to install. PosixBackendWith likewise keeps its hook in beforeEachCall, so the
 * hook set last serves every backend it has made.
 */
#include "tests/support/in_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "driver/run.h"

namespace {

IoBackend childBackend;
int (*beforeEachCall)(IoOperation operation) = nullptr;

void RunCompilerHere(const std::vector<std::string>& argv) {
  ioBackend = childBackend;
  ExitWithRunCompiler(argv);
}

// The POSIX call of `Member`, unless the hook fails it first.
template <auto Member, typename Result, typename... Args>
auto Hooked(Result (*IoBackend::*)(IoOperation, Args...)) {
  // Capturing nothing lets + turn the lambda into the plain function pointer the field holds; this
  // is why the hook is a global.
  return +[](IoOperation operation, Args... args) -> Result {
    if (int error = beforeEachCall(operation)) {
      errno = error;
      return static_cast<Result>(-1);
    }
    return (kPosixBackend.*Member)(operation, args...);
  };
}

template <auto Member>
void Hook(IoBackend& backend) {
  // Member is given twice: as a template argument it names the field, as a value it lets Result
  // and Args be deduced.
  backend.*Member = Hooked<Member>(Member);
}

}  // namespace

void ExitWithRunCompiler(const std::vector<std::string>& argv) {
  // Static, as the program keeps them, and fresh: this runs once in a
  // child process.
  static CompilerRun run;
  std::vector<const char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(arg.c_str());
  pointers.push_back(nullptr);
  _exit(RunCompiler(run, static_cast<int>(argv.size()), pointers.data()));
}

KbcRun RunInProcess(const KbcRequest& request, const IoBackend& backend) {
  // Set before the fork, so that the child inherits it.
  childBackend = backend;
  return RunChild(request, RunCompilerHere);
}

int OpenWithoutUnnamedFiles(IoOperation operation, int directory, const char* path, int flags, mode_t mode) {
  // On Linux O_TMPFILE includes the O_DIRECTORY bit, so testing for any common bit would also
  // refuse plain directory opens.
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return kPosixBackend.openat(operation, directory, path, flags, mode);
}

IoBackend PosixBackendWith(int (*beforeCall)(IoOperation operation)) {
  beforeEachCall = beforeCall;
  // A copy, so that kPosixBackend stays unhooked for the wrappers to call through.
  IoBackend backend = kPosixBackend;
  Hook<&IoBackend::openat>(backend);
  Hook<&IoBackend::read>(backend);
  Hook<&IoBackend::write>(backend);
  Hook<&IoBackend::writev>(backend);
  Hook<&IoBackend::close>(backend);
  Hook<&IoBackend::fstat>(backend);
  Hook<&IoBackend::fstatat>(backend);
  Hook<&IoBackend::linkat>(backend);
  Hook<&IoBackend::renameat>(backend);
  Hook<&IoBackend::unlinkat>(backend);
  Hook<&IoBackend::ftruncate>(backend);
  Hook<&IoBackend::fchown>(backend);
  Hook<&IoBackend::fchmod>(backend);
  Hook<&IoBackend::poll>(backend);
  Hook<&IoBackend::statx>(backend);
  Hook<&IoBackend::flistxattr>(backend);
  Hook<&IoBackend::fgetxattr>(backend);
  Hook<&IoBackend::fsetxattr>(backend);
  Hook<&IoBackend::fremovexattr>(backend);
  Hook<&IoBackend::inodeFlags>(backend);
  Hook<&IoBackend::flock>(backend);
  Hook<&IoBackend::fallocate>(backend);
  Hook<&IoBackend::fdatasync>(backend);
  return backend;
}
