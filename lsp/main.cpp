// kbc-lsp: the language server of the knowledge-base language, over
// standard input and output.
#include <cstdint>
#include <string>
#include <string_view>

#include "lsp/message_stream.h"
#include "lsp/server.h"
#include "system/io_layer.h"

namespace {

constexpr std::string_view kUsage =
    "Pouziti: kbc-lsp [--stdio]\n"
    "Jazykovy server (Language Server Protocol) pro zdroje znalostnich bazi;\n"
    "mluvi s editorem na standardnim vstupu a vystupu.\n";

// How long a burst of changes may pause before its documents are
// compiled: far below what a compilation takes, far above what a client
// that writes its messages back to back needs between two.
constexpr std::uint32_t kPauseInBurst = 100;  // microseconds

// Sends what the last message made; false when the client is gone.
bool Flush(ServerState& state) {
  for (const std::string& message : state.outbox) {
    if (!WriteFrame(message)) return false;
  }
  state.outbox.clear();
  return true;
}

int Serve() {
  ServerState state;
  MessageReader reader;
  reader.fd = kStandardInput;
  std::string body;
  std::string problem;
  bool queued = false;  // the last message had another waiting behind it
  for (;;) {
    FrameResult result = ReadFrame(reader, body, problem);
    if (result == FrameResult::End) break;
    if (result == FrameResult::Malformed) {
      QueueFrameError(state, problem);
    } else {
      HandleFrame(state, body);
    }
    // While the client's messages queue up, the documents they change
    // wait: each is compiled and published once, at its newest text. When
    // a queue of them runs out, the client is given a moment to send the
    // next: a client writing a burst of changes may not have been let run.
    bool waiting = MessageWaiting(reader);
    if (!waiting && queued && !state.changed.empty()) waiting = MessageWaiting(reader, kPauseInBurst);
    queued = waiting;
    if (!waiting) Settle(state);
    if (!Flush(state)) return 1;
    if (state.exitRequested) break;
  }
  return ExitStatus(state);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument(argv[i]);
    if (argument == "--stdio") continue;  // what editors pass; it is the only way anyway
    if (argument == "--version") {
      TryWriteToConsole(IoOperation::WriteMessage, "kbc-lsp " KBC_VERSION "\n");
      return 0;
    }
    if (argument == "--help") {
      TryWriteToConsole(IoOperation::WriteMessage, kUsage);
      return 0;
    }
    TryWriteToStandardError(kUsage);
    return 2;
  }
  return Serve();
}
