// The server in process: whole conversations over real documents, each a
// golden case folder, and the malformed messages.
//
// A case folder holds document.kb (the document's bytes), requests.jsonl
// (one message a line, without "jsonrpc", "id" and the document's uri,
// which the test adds; "initialize" holds the client's capabilities) and
// expected.jsonl: every message the server sent, one a line. With
// KBC_UPDATE_GOLDEN=1 in the environment the expected files are written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lsp/server.h"
#include "tests/support/run_kbc.h"

namespace {

constexpr const char* kUri = "file:///work/case.kb";

Json Message(const std::string& method, Json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

std::string Dump(const Json& message) { return message.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The case's conversation: initialize, open the document, then each
// request; every message the server sent, one a line.
std::string Converse(const std::string& folder) {
  ServerState state;
  std::string document = ReadFile(folder + "/document.kb");
  std::istringstream requests(ReadFile(folder + "/requests.jsonl"));
  std::string line;
  int id = 0;
  bool opened = false;
  auto open = [&] {
    opened = true;
    HandleMessage(state, Dump(Message("initialized", Json::object())));
    HandleMessage(state, Dump(Message("textDocument/didOpen", {{"textDocument", {{"uri", kUri},
                                                                                 {"languageId", "kb"},
                                                                                 {"version", 1},
                                                                                 {"text", document}}}})));
  };
  while (std::getline(requests, line)) {
    if (line.empty()) continue;
    Json message = Json::parse(line);
    message["jsonrpc"] = "2.0";
    if (message.value("method", "") != "initialize" && !opened) open();
    if (message["params"].is_object() && message.value("method", "") != "initialize") {
      message["params"]["textDocument"]["uri"] = kUri;
    }
    if (!message.value("notification", false)) message["id"] = ++id;
    message.erase("notification");
    HandleMessage(state, Dump(message));
  }
  if (!opened) open();
  std::string sent;
  for (const std::string& answer : state.outbox) sent += answer + "\n";
  return sent;
}

TEST(LspServer, AnswersEachGoldenConversation) {
  const std::string root = KBC_LSP_GOLDEN;
  const bool update = std::getenv("KBC_UPDATE_GOLDEN") != nullptr;
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(root)) folders.push_back(entry.path().string());
  std::sort(folders.begin(), folders.end());
  ASSERT_FALSE(folders.empty());
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    std::string sent = Converse(folder);
    if (update) WriteFile(folder + "/expected.jsonl", sent);
    EXPECT_EQ(sent, ReadFile(folder + "/expected.jsonl"));
  }
}

struct ExchangeCase {
  const char* id;
  std::string body;       // one message, as it came
  std::string expected;   // every message sent in answer, one a line
};

// Each case runs on a server that was initialized with no capabilities.
std::string Answer(const std::string& body, bool initialize = true) {
  ServerState state;
  if (initialize) {
    HandleMessage(state, R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})");
    state.outbox.clear();
  }
  HandleMessage(state, body);
  std::string sent;
  for (const std::string& answer : state.outbox) sent += answer + "\n";
  return sent;
}

TEST(LspServer, AnswersMalformedMessagesWithTheirErrors) {
  const ExchangeCase cases[] = {
      {"no JSON", "{\"jsonrpc\":", R"({"error":{"code":-32700,"message":"the message is no JSON text"},"id":null,"jsonrpc":"2.0"})" "\n"},
      {"bytes", std::string("\xff\x00\x01", 3), R"({"error":{"code":-32700,"message":"the message is no JSON text"},"id":null,"jsonrpc":"2.0"})" "\n"},
      {"not an object", "[1,2]", R"({"error":{"code":-32600,"message":"not a JSON-RPC 2.0 message"},"id":null,"jsonrpc":"2.0"})" "\n"},
      {"no version", R"({"id":3,"method":"shutdown"})", R"({"error":{"code":-32600,"message":"not a JSON-RPC 2.0 message"},"id":3,"jsonrpc":"2.0"})" "\n"},
      {"id of a wrong type", R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})", R"({"error":{"code":-32600,"message":"not a JSON-RPC 2.0 message"},"id":null,"jsonrpc":"2.0"})" "\n"},
      {"method not a string", R"({"jsonrpc":"2.0","id":4,"method":7})", R"({"error":{"code":-32600,"message":"method expected"},"id":4,"jsonrpc":"2.0"})" "\n"},
      {"unknown method", R"({"jsonrpc":"2.0","id":"x","method":"workspace/symbol","params":{}})", R"({"error":{"code":-32601,"message":"method not found: workspace/symbol"},"id":"x","jsonrpc":"2.0"})" "\n"},
      {"params not structured", R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":3})", R"({"error":{"code":-32602,"message":"params must be an object or an array"},"id":5,"jsonrpc":"2.0"})" "\n"},
      {"position missing", R"({"jsonrpc":"2.0","id":6,"method":"textDocument/hover","params":{"textDocument":{"uri":"a"}}})", R"({"error":{"code":-32602,"message":"textDocument and position expected"},"id":6,"jsonrpc":"2.0"})" "\n"},
      {"negative position", R"({"jsonrpc":"2.0","id":7,"method":"textDocument/definition","params":{"textDocument":{"uri":"a"},"position":{"line":-1,"character":0}}})", R"({"error":{"code":-32602,"message":"textDocument and position expected"},"id":7,"jsonrpc":"2.0"})" "\n"},
      {"unknown document", R"({"jsonrpc":"2.0","id":8,"method":"textDocument/references","params":{"textDocument":{"uri":"a"},"position":{"line":0,"character":0}}})", R"({"id":8,"jsonrpc":"2.0","result":[]})" "\n"},
      {"unknown notification is dropped", R"({"jsonrpc":"2.0","method":"$/setTrace","params":{"value":"off"}})", ""},
      {"notification of a wrong shape is dropped", R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":5}})", ""},
      {"a response is dropped", R"({"jsonrpc":"2.0","id":9,"result":null})", ""},
      {"second initialize", R"({"jsonrpc":"2.0","id":10,"method":"initialize","params":{}})", R"({"error":{"code":-32600,"message":"initialize was already requested"},"id":10,"jsonrpc":"2.0"})" "\n"},
      {"rename without a new name", R"({"jsonrpc":"2.0","id":11,"method":"textDocument/rename","params":{"textDocument":{"uri":"a"},"position":{"line":0,"character":0}}})", R"({"error":{"code":-32602,"message":"textDocument, position and newName expected"},"id":11,"jsonrpc":"2.0"})" "\n"},
  };
  for (const ExchangeCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Answer(c.body), c.expected);
  }
}

TEST(LspServer, KeepsTheProtocolsOrderOfInitializeAndShutdown) {
  EXPECT_EQ(Answer(R"({"jsonrpc":"2.0","id":1,"method":"textDocument/documentSymbol","params":{}})", false),
            R"({"error":{"code":-32002,"message":"initialize first"},"id":1,"jsonrpc":"2.0"})" "\n");
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  HandleMessage(state, R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
  HandleMessage(state, R"({"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":{}})");
  EXPECT_EQ(ExitStatus(state), 0);
  ASSERT_EQ(state.outbox.size(), 3u);
  EXPECT_EQ(state.outbox[1], R"({"id":2,"jsonrpc":"2.0","result":null})");
  EXPECT_EQ(state.outbox[2], R"({"error":{"code":-32600,"message":"shutdown was requested"},"id":3,"jsonrpc":"2.0"})");
  HandleMessage(state, R"({"jsonrpc":"2.0","method":"exit"})");
  EXPECT_TRUE(state.exitRequested);
  ServerState withoutShutdown;
  HandleMessage(withoutShutdown, R"({"jsonrpc":"2.0","method":"exit"})");
  EXPECT_TRUE(withoutShutdown.exitRequested);
  EXPECT_EQ(ExitStatus(withoutShutdown), 1);
}

// eglot sends "params": null where a method takes none; null stands for
// absent parameters everywhere.
TEST(LspServer, TakesNullParamsAsAbsent) {
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":null})");
  HandleMessage(state, R"({"jsonrpc":"2.0","method":"initialized","params":null})");
  HandleMessage(state, R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":null})");
  HandleMessage(state, R"({"jsonrpc":"2.0","id":3,"method":"shutdown","params":null})");
  HandleMessage(state, R"({"jsonrpc":"2.0","method":"exit","params":null})");
  ASSERT_EQ(state.outbox.size(), 3u);
  EXPECT_TRUE(state.outbox[0].starts_with(R"({"id":1,"jsonrpc":"2.0","result":{"capabilities")")) << state.outbox[0];
  EXPECT_EQ(state.outbox[1],
            R"({"error":{"code":-32602,"message":"textDocument and position expected"},"id":2,"jsonrpc":"2.0"})");
  EXPECT_EQ(state.outbox[2], R"({"id":3,"jsonrpc":"2.0","result":null})");
  EXPECT_TRUE(state.exitRequested);
  EXPECT_EQ(ExitStatus(state), 0);
}

struct SurrogateCase {
  const char* id;
  const char* escaped;   // in the JSON text of the document's text
  std::string expected;  // the text the document holds
};

// A lone surrogate is valid JSON; the document keeps its text with the
// replacement character where the surrogate stood.
TEST(LspServer, OpensADocumentWithALoneSurrogate) {
  const std::string replacement = "\xEF\xBF\xBD";
  const SurrogateCase cases[] = {
      {"a lone high surrogate", R"(A\ud800B)", "A" + replacement + "B"},
      {"a lone low surrogate", R"(A\uDC00B)", "A" + replacement + "B"},
      {"a high surrogate at the end", R"(A\ud800)", "A" + replacement},
      {"two high surrogates", R"(\ud800\ud83d\ude00)", replacement + "\xF0\x9F\x98\x80"},
      {"a pair", R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
      {"an escaped backslash before u", R"(\\ud800)", "\\ud800"},
      {"a high surrogate before an escape", R"(\ud800\n)", replacement + "\n"},
  };
  for (const SurrogateCase& c : cases) {
    SCOPED_TRACE(c.id);
    ServerState state;
    HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
    HandleMessage(state, std::string(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)") +
                             R"({"uri":"file:///s.kb","version":1,"text":")" + c.escaped + R"("}}})");
    ASSERT_EQ(state.documents.count("file:///s.kb"), 1u) << state.outbox.back();
    EXPECT_EQ(state.documents.at("file:///s.kb").text, c.expected);
  }
}

// A document of many warnings (every member of every group line but the
// first moves to another group) costs a bounded answer: 1000 diagnostics,
// the last of them telling how many more there are.
TEST(LspServer, CapsTheDiagnosticsOfADocument) {
  std::string text = "<-10,10>\r\n";
  std::string group = "(";
  for (char name = 'A'; name <= 'Z'; ++name) {
    text += std::string(1, name) + "\r\n";
    group += std::string(name == 'A' ? "" : ",") + name;
  }
  for (int i = 0; i < 100; ++i) text += group + ")\r\n";  // 99 * 26 moves
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  HandleMessage(state, Dump(Message("textDocument/didOpen",
                                    {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", text}}}})));
  Json diagnostics = Json::parse(state.outbox.back())["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 1001u);
  EXPECT_EQ(diagnostics[999]["message"], "Varovani : Vyrok L byl prerazen do jine skupiny!");
  // 99 * 26 moves and 26 goals in no rule, of which 1000 are shown.
  EXPECT_EQ(diagnostics[1000]["message"], "Dalsich hlaseni, ktera se nezobrazuji: 1600");
  EXPECT_EQ(diagnostics[1000]["range"], diagnostics[999]["range"]);
  EXPECT_EQ(diagnostics[1000]["severity"], 2);
}

}  // namespace
