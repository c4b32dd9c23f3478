/*
 * Holds the file helpers the tests share; they work on raw bytes, so that output can be compared
 * exactly.
 */
#include "tests/support/run_kbc.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempDir::~TempDir() {
  std::error_code ignored;
  // The error code overload does not throw on a failed removal, which in a destructor would end
  // the test program.
  fs::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(path, ignored));
}

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Crlf(const std::string& text) {
  std::string converted;
  for (char c : text) {
    // "a\n" becomes "a\r\n"; a '\r' already there is kept, so "\r\n" becomes "\r\r\n".
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}
