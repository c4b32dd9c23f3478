#include "tests/support/capture.h"

#include <unistd.h>

#include "base/tables.h"
#include "driver/driver.h"
#include "text/console.h"
#include "text/io_layer.h"

namespace {

std::string captured;
std::string capturedErrors;

ssize_t CapturingWrite(IoOperation operation, int fd, const void* bytes, std::size_t size) {
  if (fd == STDERR_FILENO) {
    capturedErrors.append(static_cast<const char*>(bytes), size);
    return static_cast<ssize_t>(size);
  }
  if (fd != STDOUT_FILENO) return kPosixBackend.write(operation, fd, bytes, size);
  captured.append(static_cast<const char*>(bytes), size);
  return static_cast<ssize_t>(size);
}

std::string ShowLineEnds(std::string text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      shown += '\n';
      ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

}  // namespace

CompilerSandbox::CompilerSandbox() {
  captured.clear();
  capturedErrors.clear();
  ioBackend.write = CapturingWrite;
  SetLocationFile("kb.txt");
  ResetTables();
}

CompilerSandbox::~CompilerSandbox() {
  SetLocationFile({});
  ioBackend = kPosixBackend;
}

std::string CompilerSandbox::Compile(std::string_view lines) {
  while (!lines.empty()) {
    std::size_t end = lines.find('\n');
    std::string_view line = lines.substr(0, end);
    ++compileState.lineNumber;
    compileState.currentLine = line;
    CompileLine(line);
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
  return Console();
}

std::string CompilerSandbox::Console() {
  return ShowLineEnds(captured);
}

std::string CompilerSandbox::Errors() { return capturedErrors; }
