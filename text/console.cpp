#include "text/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/io_layer.h"

namespace {

constexpr std::size_t kConsoleBufferSize = 4096;
char pending[kConsoleBufferSize];
std::size_t pendingLength = 0;

void Append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (pendingLength == kConsoleBufferSize) FlushConsole();
    std::size_t taken = std::min(bytes.size(), kConsoleBufferSize - pendingLength);
    std::memcpy(pending + pendingLength, bytes.data(), taken);
    pendingLength += taken;
    bytes.remove_prefix(taken);
  }
}

// Writes straight through the backend, past the fault hook, and gives up
// at the first error: used only while a failure is being reported.
bool TryWriteAll(const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t written = ioBackend.write(STDOUT_FILENO, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void FlushAs(IoOperation operation) {
  // Emptied before the write, so that a failure report does not try again.
  std::size_t length = pendingLength;
  pendingLength = 0;
  if (length > 0) WriteToConsole(operation, pending, length);
}

}  // namespace

void WriteConsoleLine(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) Append(piece);
  Append("\r\n");
}

void WritePrompt(std::string_view prompt) {
  FlushConsole();
  Append(prompt);
  FlushAs(IoOperation::WritePrompt);
}

void FlushConsole() { FlushAs(IoOperation::WriteMessage); }

bool TryFlushConsole() {
  std::size_t length = pendingLength;
  pendingLength = 0;
  return TryWriteAll(pending, length);
}

void DiscardConsole() { pendingLength = 0; }

void TryWriteConsoleLineDirect(std::string_view line) {
  char buffer[kConsoleBufferSize];
  std::size_t length = std::min(line.size(), kConsoleBufferSize - 2);
  std::memcpy(buffer, line.data(), length);
  std::memcpy(buffer + length, "\r\n", 2);
  TryWriteAll(buffer, length + 2);
}
