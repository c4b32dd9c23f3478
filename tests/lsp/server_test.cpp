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

#include "lsp/positions.h"
#include "lsp/server.h"
#include "tests/support/run_kbc.h"

namespace {

// Runs the server without pipes: each test passes JSON texts to HandleMessage on its own
// ServerState and reads the answers from its outbox, and in places the documents it holds. The
// golden conversations replay request files against expected output, while the tables send single
// messages whose answers are compared as exact text. For incremental changes the reference is a
// second server that opens the final text directly. The test of queued changes uses HandleFrame
// instead, which leaves compiling until a request or Settle calls for it.
constexpr const char* kUri = "file:///work/case.kb";

// Builds a notification, as it sets no id. The nested braces become a JSON object because each
// inner pair starts with a string.
Json Message(const std::string& method, Json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// The replace handler puts U+FFFD where a string holds invalid UTF-8; the default handler would
// throw. Bytes of a document.kb that are not UTF-8 therefore reach the server already replaced.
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
  // Opening is put off until the first message other than "initialize", so the document comes
  // after the handshake and before any request that asks about it.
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
    // Has to run before this message is handled, or the request would be answered for a document
    // the server does not hold yet.
    if (message.value("method", "") != "initialize" && !opened) open();
    // Reading "params" with [] adds a null member when the line has none, so such a message is
    // sent with "params": null. Only object params get the document's uri.
    if (message["params"].is_object() && message.value("method", "") != "initialize") {
      message["params"]["textDocument"]["uri"] = kUri;
    }
    // "notification" is a key of the test files alone: it keeps a message from getting an id and
    // is erased before sending. Ids count requests only, starting at 1, so adding a request in the
    // middle of a file shifts the ids expected after it.
    if (!message.value("notification", false)) message["id"] = ++id;
    message.erase("notification");
    HandleMessage(state, Dump(message));
  }
  // A case that holds nothing but "initialize" still opens its document, so its expected output
  // includes what opening it sends.
  if (!opened) open();
  std::string sent;
  for (const std::string& answer : state.outbox) sent += answer + "\n";
  return sent;
}

TEST(LspServer, AnswersEachGoldenConversation) {
  const std::string root = KBC_LSP_GOLDEN;
  const bool update = std::getenv("KBC_UPDATE_GOLDEN") != nullptr;
  std::vector<std::string> folders;
  // Every entry directly under the root is run as a case, so nothing but case folders can be kept
  // there.
  for (const auto& entry : std::filesystem::directory_iterator(root)) folders.push_back(entry.path().string());
  // The directory iterator promises no order; sorting gives the same order of cases on each run.
  std::sort(folders.begin(), folders.end());
  // Without this, an empty root would pass with nothing compared.
  ASSERT_FALSE(folders.empty());
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    std::string sent = Converse(folder);
    // Written before the comparison, so an update run compares each file with what was just
    // written and the changes have to be judged by their diff.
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
    // Drops the answer to initialize, so that only what `body` caused is returned.
    state.outbox.clear();
  }
  HandleMessage(state, body);
  std::string sent;
  for (const std::string& answer : state.outbox) sent += answer + "\n";
  return sent;
}

// The answers are compared as text, so the order of keys counts: objects are written with their
// keys sorted, "error" before "id" before "jsonrpc". A usable id is echoed even when the rest is
// wrong, as with id 3 where the version is absent; an id that is an object is answered with null.
// Messages without an id, and responses, get no answer, so an empty string is expected.
TEST(LspServer, AnswersMalformedMessagesWithTheirErrors) {
  // The length passed in the "bytes" case is needed because its second byte is NUL, where a plain
  // literal would end after one byte.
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
  // Passing false skips the handshake, so the request meets a server that has not been
  // initialized.
  EXPECT_EQ(Answer(R"({"jsonrpc":"2.0","id":1,"method":"textDocument/documentSymbol","params":{}})", false),
            R"({"error":{"code":-32002,"message":"initialize first"},"id":1,"jsonrpc":"2.0"})" "\n");
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  HandleMessage(state, R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
  // A request after shutdown is refused for that reason before its params are looked at: empty
  // params would otherwise give the error about textDocument and position.
  HandleMessage(state, R"({"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":{}})");
  // The status is already 0 once shutdown was requested, before the exit notification arrives.
  EXPECT_EQ(ExitStatus(state), 0);
  // Stops here if the count is wrong, because the lines below index into the outbox. Entry 0 is
  // the answer to initialize.
  ASSERT_EQ(state.outbox.size(), 3u);
  EXPECT_EQ(state.outbox[1], R"({"id":2,"jsonrpc":"2.0","result":null})");
  EXPECT_EQ(state.outbox[2], R"({"error":{"code":-32600,"message":"shutdown was requested"},"id":3,"jsonrpc":"2.0"})");
  HandleMessage(state, R"({"jsonrpc":"2.0","method":"exit"})");
  EXPECT_TRUE(state.exitRequested);
  ServerState withoutShutdown;
  // Exit is obeyed even before initialize, and without a shutdown the status is 1.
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
  // Null passes the check that refuses "params": 3 and fails only later, for lack of a position,
  // with the same error as an object without one.
  HandleMessage(state, R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":null})");
  HandleMessage(state, R"({"jsonrpc":"2.0","id":3,"method":"shutdown","params":null})");
  HandleMessage(state, R"({"jsonrpc":"2.0","method":"exit","params":null})");
  ASSERT_EQ(state.outbox.size(), 3u);
  // Only the beginning is compared, so the test does not depend on which capabilities the server
  // lists.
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
    // Put together as text and not with Dump, which would escape the backslash again so that the
    // server would see no surrogate escape at all.
    HandleMessage(state, std::string(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)") +
                             R"({"uri":"file:///s.kb","version":1,"text":")" + c.escaped + R"("}}})");
    // at() on the next line throws when the document is absent, so the test stops here first and
    // shows the last message sent.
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
  // The first of the 100 lines only sets the group of each name; the 99 after it move all 26
  // again.
  for (int i = 0; i < 100; ++i) text += group + ")\r\n";  // 99 * 26 moves
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  HandleMessage(state, Dump(Message("textDocument/didOpen",
                                    {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", text}}}})));
  Json diagnostics = Json::parse(state.outbox.back())["params"]["diagnostics"];
  // The 1000 diagnostics shown and the one that counts the rest.
  ASSERT_EQ(diagnostics.size(), 1001u);
  // Each repeated line warns for A to Z in turn. Index 999 is 38 * 26 + 11, so it falls on the
  // twelfth letter, L.
  EXPECT_EQ(diagnostics[999]["message"], "Varovani : Vyrok L byl prerazen do jine skupiny!");
  // 99 * 26 moves and 26 goals in no rule, of which 1000 are shown.
  EXPECT_EQ(diagnostics[1000]["message"], "Dalsich hlaseni, ktera se nezobrazuji: 1600");
  // The closing diagnostic has no place of its own and takes the range of the last one shown. In
  // all there are 2574 + 26 = 2600, which leaves 1600 untold.
  EXPECT_EQ(diagnostics[1000]["range"], diagnostics[999]["range"]);
  EXPECT_EQ(diagnostics[1000]["severity"], 2);
}

struct EditStep {
  Json range;  // null: the whole text
  std::string text;
};

struct IncrementalCase {
  const char* id;
  std::string before;
  std::vector<EditStep> changes;  // in one didChange, applied in turn
  std::string after;
  const char* lineEnd = nullptr;  // told by kbc/bufferFormat, if any
};

// Lines and characters count from 0 and the end is exclusive: Range(1, 1, 1, 3) on a line "Abc"
// covers "bc".
Json Range(std::size_t startLine, std::size_t startCharacter, std::size_t endLine, std::size_t endCharacter) {
  return {{"start", {{"line", startLine}, {"character", startCharacter}}},
          {"end", {{"line", endLine}, {"character", endCharacter}}}};
}

// What the server sent after the document was opened with `text` (or
// changed to it) at version 2.
std::vector<std::string> OpenedAt(const std::string& text, const char* lineEnd, const std::vector<EditStep>* changes,
                                  const std::string& before, std::string& held, LineIndex& lines) {
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  // Told before didOpen, so it has to be in force already when the document is first indexed.
  if (lineEnd != nullptr) {
    HandleMessage(state, Dump(Message("kbc/bufferFormat", {{"textDocument", {{"uri", kUri}}}, {"lineEnd", lineEnd}})));
  }
  // An edited document opens at version 1 and reaches 2 through the change, while a fresh one
  // opens at 2. Both last messages thus carry the same version and can be compared whole.
  bool editing = changes != nullptr;
  HandleMessage(state, Dump(Message("textDocument/didOpen",
                                    {{"textDocument", {{"uri", kUri}, {"version", editing ? 1 : 2},
                                                       {"text", editing ? before : text}}}})));
  if (editing) {
    Json contentChanges = Json::array();
    for (const EditStep& step : *changes) {
      Json change = {{"text", step.text}};
      // A change without "range" replaces the whole text, which is what a null range in the table
      // stands for.
      if (!step.range.is_null()) change["range"] = step.range;
      contentChanges.push_back(change);
    }
    HandleMessage(state, Dump(Message("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                                                 {"contentChanges", contentChanges}})));
  }
  // Copied out because the state ends with this function.
  held = state.documents.at(kUri).text;
  lines = state.documents.at(kUri).lines;
  return {state.outbox.back()};
}

// Each edit lands where its positions say, counted as the client counts
// (UTF-16 units, the protocol's line ends or the one told): the text, its
// line index and its diagnostics are those of the edited text opened
// afresh.
TEST(LspServer, AppliesIncrementalChanges) {
  const std::string smiley = "\xF0\x9F\x98\x80";
  const IncrementalCase cases[] = {
      {"insert in a line", "<-10,10>\r\nA\r\nB\r\n", {{Range(1, 1, 1, 1), "x"}}, "<-10,10>\r\nAx\r\nB\r\n"},
      {"delete in a line", "<-10,10>\r\nAbc\r\n", {{Range(1, 1, 1, 3), ""}}, "<-10,10>\r\nA\r\n"},
      {"replace across lines", "A\r\nB\r\nC\r\nA => C (1)\r\n", {{Range(0, 1, 2, 0), "\r\nD\r\n"}},
       "A\r\nD\r\nC\r\nA => C (1)\r\n"},
      {"delete a CR LF", "A\r\nB => A (1)", {{Range(0, 1, 1, 0), ""}}, "AB => A (1)"},
      {"an LF after a lone CR makes CR LF, then the next edit counts it", "A\rB\r\n",
       {{Range(1, 0, 1, 0), "\n"}, {Range(1, 0, 1, 0), "C"}}, "A\r\nCB\r\n"},
      {"a CR before an LF makes CR LF", "A\nB\n", {{Range(0, 1, 0, 1), "\r"}, {Range(1, 1, 1, 1), "x"}},
       "A\r\nBx\n"},
      {"after an astral character", smiley + "A\r\n", {{Range(0, 2, 0, 2), "b"}}, smiley + "bA\r\n"},
      {"inside a surrogate pair: after the character", smiley + "A\r\n", {{Range(0, 1, 0, 1), "c"}},
       smiley + "cA\r\n"},
      {"an astral character inserted, then counted", "AB\r\n", {{Range(0, 1, 0, 1), smiley}, {Range(0, 3, 0, 3), "x"}},
       "A" + smiley + "xB\r\n"},
      {"at the start", "A\r\n", {{Range(0, 0, 0, 0), "; pozn\r\n"}}, "; pozn\r\nA\r\n"},
      {"at the end", "A\r\n", {{Range(1, 0, 1, 0), "B"}}, "A\r\nB"},
      {"a line past the last is the end", "A\r\n", {{Range(7, 3, 9, 0), "B"}}, "A\r\nB"},
      {"a character past the line's end is its end", "A\r\nB\r\n", {{Range(0, 40, 0, 99), "x"}}, "Ax\r\nB\r\n"},
      {"a start after the end covers the same characters", "Abc\r\nD\r\n", {{Range(1, 0, 0, 1), ""}}, "AD\r\n"},
      {"the whole text, then an edit of it", "A\r\n", {{nullptr, "B\r\nC\r\n"}, {Range(1, 0, 1, 1), "D"}},
       "B\r\nD\r\n"},
      {"the line end told: a CR is a character", "A\rB\nC\n", {{Range(1, 0, 1, 0), "x"}}, "A\rB\nxC\n", "lf"},
      {"CR LF told: a lone LF is a character", "A\nB\r\nC", {{Range(1, 1, 1, 1), "x"}}, "A\nB\r\nCx", "crlf"},
  };
  for (const IncrementalCase& c : cases) {
    SCOPED_TRACE(c.id);
    std::string held;
    LineIndex lines;
    std::vector<std::string> edited = OpenedAt(c.after, c.lineEnd, &c.changes, c.before, held, lines);
    EXPECT_EQ(held, c.after);
    // Any told line end other than "lf" is taken as CR LF here, which fits the two values in the
    // table; a case with another value needs its own branch.
    LineSeparator separator = c.lineEnd == nullptr                  ? LineSeparator::Any
                              : std::string(c.lineEnd) == "lf"      ? LineSeparator::Lf
                                                                    : LineSeparator::CrLf;
    EXPECT_EQ(lines.starts, IndexLines(c.after, separator).starts);
    std::string fresh;
    LineIndex freshLines;
    // Compares whole messages, so the ranges of the diagnostics have to match as well as their
    // texts.
    EXPECT_EQ(edited, OpenedAt(c.after, c.lineEnd, nullptr, c.before, fresh, freshLines));
  }
}

// Changes that queue up (frames handled without settling, as the program
// does while more are waiting) are compiled once: one publish, for the
// newest version; a request among them is answered on the text of every
// change before it, after their diagnostics.
TEST(LspServer, CompilesQueuedChangesOnceAtTheNewestVersion) {
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  std::string open = Dump(Message("textDocument/didOpen", {{"textDocument", {{"uri", kUri}, {"version", 1},
                                                                             {"text", "<-10,10>\r\nA\r\n;\r\n"}}}}));
  HandleFrame(state, open);
  auto type = [&](int version, std::size_t line, std::size_t character) {
    // The extra braces around the change make an array of one element; with a pair fewer,
    // contentChanges would become an object.
    std::string change = Dump(Message("textDocument/didChange",
                                      {{"textDocument", {{"uri", kUri}, {"version", version}}},
                                       {"contentChanges", {{{"range", Range(line, character, line, character)}, {"text", "x"}}}}}));
    HandleFrame(state, change);
  };
  for (int i = 0; i < 1000; ++i) type(i + 2, 2, 1 + static_cast<std::size_t>(i));
  EXPECT_EQ(state.outbox.size(), 1u);  // the answer to initialize alone
  // "B" declared at the end of the line typed into; a definition of a
  // name on it is found only on the newest text.
  std::string change = Dump(Message("textDocument/didChange",
                                    {{"textDocument", {{"uri", kUri}, {"version", 1002}}},
                                     {"contentChanges", {{{"range", Range(2, 0, 2, 1001)}, {"text", "B\r\nA => B (1)"}}}}}));
  HandleFrame(state, change);
  std::string definition = Dump({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "textDocument/definition"},
                                 {"params", {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", 3}, {"character", 5}}}}}});
  HandleFrame(state, definition);
  // The rule is 10 characters long, so typing goes on at its end, as versions 1003 to 2002.
  for (int i = 0; i < 1000; ++i) type(i + 1003, 3, 10 + static_cast<std::size_t>(i));
  // No request follows these changes, so the second publish comes only from here.
  Settle(state);
  // In order: the answer to initialize, the diagnostics of version 1002, the definition, and the
  // diagnostics of version 2002.
  ASSERT_EQ(state.outbox.size(), 4u);
  Json first = Json::parse(state.outbox[1]);
  EXPECT_EQ(first["method"], "textDocument/publishDiagnostics");
  EXPECT_EQ(first["params"]["version"], 1002);
  EXPECT_EQ(first["params"]["diagnostics"], Json::array());
  EXPECT_EQ(Json::parse(state.outbox[2]),
            Json::parse(R"({"id":2,"jsonrpc":"2.0","result":{"range":{"end":{"character":1,"line":2},)"
                        R"("start":{"character":0,"line":2}},"uri":"file:///work/case.kb"}})"));
  // The weight followed by 1000 x's: the error of that text, opened afresh.
  const std::string newest = "<-10,10>\r\nA\r\nB\r\nA => B (1)" + std::string(1000, 'x') + "\r\n";
  EXPECT_EQ(state.documents.at(kUri).text, newest);
  ServerState fresh;
  HandleMessage(fresh, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  HandleMessage(fresh, Dump(Message("textDocument/didOpen",
                                    {{"textDocument", {{"uri", kUri}, {"version", 2002}, {"text", newest}}}})));
  EXPECT_EQ(state.outbox[3], fresh.outbox.back());
  // Makes sure the comparison above was between real errors and not between two empty lists.
  EXPECT_NE(Json::parse(fresh.outbox.back())["params"]["diagnostics"], Json::array());
}

}  // namespace
