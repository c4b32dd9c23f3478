// libFuzzer harness for kbc-lsp's message handler. The input is cut at
// each byte 0 into pieces: the first is sent as a message of its own, as
// arbitrary bytes; each later one becomes the text of a document that is
// opened (or changed), then asked for every feature at a position chosen
// by its first bytes. No answer may crash the server or escape it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lsp/server.h"

namespace {

void Send(ServerState& state, const Json& message) {
  state.outbox.clear();
  HandleMessage(state, message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json Request(int id, const char* method, Json params) {
  params["textDocument"] = {{"uri", "file:///f.kb"}};
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

void AskEverything(ServerState& state, std::string_view text) {
  std::size_t line = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % 8;
  std::size_t character = text.size() < 2 ? 0 : static_cast<unsigned char>(text[1]) % 40;
  Json position = {{"line", line}, {"character", character}};
  const char* positional[] = {"textDocument/hover", "textDocument/definition", "textDocument/references",
                              "textDocument/documentHighlight", "textDocument/completion",
                              "textDocument/prepareRename"};
  int id = 0;
  for (const char* method : positional) Send(state, Request(++id, method, {{"position", position}}));
  Send(state, Request(++id, "textDocument/documentSymbol", Json::object()));
  Send(state, Request(++id, "textDocument/rename", {{"position", position}, {"newName", "Novy"}}));
  Send(state, Request(++id, "textDocument/codeAction",
                      {{"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", position}}}}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  ServerState state;
  std::size_t cut = input.find('\0');
  HandleMessage(state, input.substr(0, cut));
  Send(state, {{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", Json::object()}});
  bool opened = false;
  while (cut != std::string_view::npos) {
    input.remove_prefix(cut + 1);
    cut = input.find('\0');
    std::string text(input.substr(0, cut));
    if (!opened) {
      Send(state, {{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                   {"params", {{"textDocument", {{"uri", "file:///f.kb"}, {"version", 1}, {"text", text}}}}}});
      opened = true;
    } else {
      Send(state, {{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                   {"params", {{"textDocument", {{"uri", "file:///f.kb"}, {"version", 2}}},
                               {"contentChanges", Json::array({{{"text", text}}})}}}});
    }
    AskEverything(state, text);
  }
  return 0;
}
