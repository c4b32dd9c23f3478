// End-to-end test support: runs the built kbc as a separate process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A fresh directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct KbcRun {
  std::string output;  // standard output, byte for byte
  int status;          // the exit status, or 128 + the signal that ended it
  std::string errors{};  // standard error, byte for byte
};

struct KbcRequest {
  std::vector<std::string> args{};  // after the program's name
  std::string input{};              // standard input's bytes
  std::string workDir{};            // where kbc runs
  std::string stdinPath{};          // when set, this file is standard input instead
  bool closeStandardError = false;  // run with standard error closed
};

/// Runs the built kbc and waits for it.
KbcRun RunKbc(const KbcRequest& request);

/// Runs `program` (a path) as RunKbc runs kbc, and waits for it.
KbcRun RunProgram(const std::string& program, const KbcRequest& request);

#ifndef _WIN32
/// Forks; in the child, with standard input, standard output and the
/// working directory set up as `request` asks, calls `child`, which must
/// not return. Waits for the child and returns what it printed.
KbcRun RunChild(const KbcRequest& request, void (*child)(const std::vector<std::string>& argv));
#endif

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
/// The inode of the file `path` names (on Windows its file index; 0 when
/// there is none).
std::uint64_t InodeOf(const std::string& path);
/// The names in `dir`, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string& dir);
/// Turns '\n' into CR LF, for writing sources and expected output readably.
std::string Crlf(const std::string& text);
