// Running the built programs on POSIX: fork and exec.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "tests/support/run_kbc.h"

namespace fs = std::filesystem;

// mkdtemp replaces the X's in the string itself, so afterwards `pattern` holds the real path.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "kbc-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

std::uint64_t InodeOf(const std::string& path) {
  struct stat info = {};
  // stat follows links, so a link gives its target's inode.
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Standard streams are files rather than pipes, so a child that prints much never blocks while the
// parent only waits.
KbcRun RunChild(const KbcRequest& request, void (*child)(const std::vector<std::string>& argv)) {
  TempDir io;
  std::string inputPath = io / "stdin";
  std::string outputPath = io / "stdout";
  std::string errorPath = io / "stderr";
  WriteFile(inputPath, request.input);
  std::vector<std::string> argv = {KBC_BINARY};
  argv.insert(argv.end(), request.args.begin(), request.args.end());

  pid_t pid = fork();
  if (pid == 0) {
    int in = open(request.stdinPath.empty() ? inputPath.c_str() : request.stdinPath.c_str(), O_RDONLY);
    int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(120);
    // Only descriptor 2 is closed; the file exists already, so `errors` reads as empty.
    if (request.closeStandardError) close(2);
    if (!request.workDir.empty() && chdir(request.workDir.c_str()) != 0) _exit(121);
    child(argv);
    // Reached when `child` returns, as ExecKbc does after a failed execv.
    _exit(122);
  }
  int waitStatus = 0;
  waitpid(pid, &waitStatus, 0);
  int status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  // The result is built from the files before `io` is destroyed and removes them.
  return {ReadFile(outputPath), status, ReadFile(errorPath)};
}

namespace {

void ExecKbc(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  // execv takes pointers to non-const but does not change the strings.
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  execv(pointers[0], pointers.data());
}

}  // namespace

KbcRun RunKbc(const KbcRequest& request) { return RunChild(request, ExecKbc); }

namespace {

// RunChild passes its callback only argv, so the program's path travels through this global, set
// before the fork.
std::string programToRun;

void ExecProgram(const std::vector<std::string>& argv) {
  std::vector<char*> pointers = {programToRun.data()};
  // Starts at 1 because argv[0] is KBC_BINARY, whose place programToRun takes.
  for (std::size_t i = 1; i < argv.size(); ++i) pointers.push_back(const_cast<char*>(argv[i].c_str()));
  pointers.push_back(nullptr);
  execv(pointers[0], pointers.data());
}

}  // namespace

KbcRun RunProgram(const std::string& program, const KbcRequest& request) {
  programToRun = program;
  return RunChild(request, ExecProgram);
}
