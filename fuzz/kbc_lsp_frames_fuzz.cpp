// libFuzzer harness for kbc-lsp's framing. The input is any bytes
// whatever; after them come CR LF and one well-formed frame, and the
// reader, served the whole in pieces of varying size through the I/O
// layer's backend, must take that frame whole as its last message: no
// bytes before it can put the stream out of step for good.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lsp/message_stream.h"
#include "system/io_layer.h"
#include "system/posix/backend.h"

namespace {

constexpr std::string_view kRequest = R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})";

std::string served;
std::size_t servedAt = 0;

// Pieces of 1 to 61 bytes, by the served bytes themselves.
ssize_t ReadFromMemory(IoOperation, int, void* buffer, std::size_t size) {
  std::size_t piece = servedAt < served.size() ? 1 + static_cast<unsigned char>(served[servedAt]) % 61 : 0;
  std::size_t taken = std::min({size, piece, served.size() - servedAt});
  served.copy(static_cast<char*>(buffer), taken, servedAt);
  servedAt += taken;
  return static_cast<ssize_t>(taken);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ioBackend.read = ReadFromMemory;
  served.assign(reinterpret_cast<const char*>(data), size);
  served += "\r\nContent-Length: " + std::to_string(kRequest.size()) + "\r\n\r\n";
  served += kRequest;
  servedAt = 0;
  MessageReader reader;
  std::string body;
  std::string problem;
  std::string last;
  for (;;) {
    FrameResult result = ReadFrame(reader, body, problem);
    if (result == FrameResult::End) break;
    last = result == FrameResult::Message ? body : "(malformed) " + problem;
  }
  if (last != kRequest) std::abort();
  return 0;
}
