// didChange notifications read straight into their edits, against the
// general way (the message parsed into the library's values, then its
// handler) on the same message.
//
// A UTF-8 byte-order mark before a message keeps it from the direct
// reader and leaves its meaning as it was (the JSON reader skips the
// mark), so each message is handed to one server as it is and to another
// behind the mark: the two must hold the same text, version and line
// index after it, and have sent the same messages.
#include "lsp/change_message.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lsp/server.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Two lines of ASCII, one with a letter of two bytes and an astral
// character (two UTF-16 units), a comment line.
const std::string kDocument = "<-10,10>\r\nA\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\n; pozn\r\n";

ServerState OpenedServer() {
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  Json open = {{"jsonrpc", "2.0"},
               {"method", "textDocument/didOpen"},
               {"params", {{"textDocument", {{"uri", "file:///a.kb"}, {"version", 1}, {"text", kDocument}}}}}};
  HandleMessage(state, open.dump());
  state.outbox.clear();
  return state;
}

// The message handed to a server as it is and to another behind the
// mark; the first's document, which must be the second's.
const OpenDocument* ExpectSameAsTheGeneralWay(const std::string& message) {
  static ServerState direct;
  static ServerState general;
  direct = OpenedServer();
  general = OpenedServer();
  HandleMessage(direct, message);
  HandleMessage(general, std::string(kByteOrderMark) + message);
  EXPECT_EQ(direct.outbox, general.outbox);
  EXPECT_EQ(direct.documents.size(), 1u);
  if (direct.documents.size() != 1u) return nullptr;
  const OpenDocument& document = direct.documents.begin()->second;
  const OpenDocument& reference = general.documents.begin()->second;
  EXPECT_EQ(document.text, reference.text);
  EXPECT_EQ(document.version, reference.version);
  EXPECT_EQ(document.lines.starts, reference.lines.starts);
  EXPECT_EQ(document.lines.starts, IndexLines(document.text).starts);
  return &document;
}

struct ChangeCase {
  const char* id;
  std::string message;
  bool direct;        // read by ReadChangeNotification
  const char* after;  // the document's text after it, when it is read directly
};

// The usual message, its parts given.
std::string Change(const std::string& textDocument, const std::string& changes) {
  return R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":)" + textDocument +
         R"(,"contentChanges":)" + changes + "}}";
}

const std::string kDocumentItem = R"({"uri":"file:///a.kb","version":7})";

std::string Insert(const std::string& text, const std::string& line = "1", const std::string& character = "1") {
  return Change(kDocumentItem, R"([{"range":{"start":{"line":)" + line + R"(,"character":)" + character +
                                   R"(},"end":{"line":)" + line + R"(,"character":)" + character + R"(}},"text":")" +
                                   text + R"("}])");
}

TEST(LspChangeMessage, ReadsAPlainChangeAsTheGeneralWayDoes) {
  const std::string deep = std::string(250, '[') + std::string(250, ']');
  const ChangeCase cases[] = {
      {"an insert", Insert("x"), true, "<-10,10>\r\nAx\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\n; pozn\r\n"},
      {"members in other orders",
       R"({"params":{"contentChanges":[{"text":"y","range":{"end":{"character":2,"line":2},"start":{"character":1,"line":2}}}],)"
       R"("textDocument":{"version":8,"uri":"file:///a.kb"}},"method":"textDocument/didChange","jsonrpc":"2.0"})",
       true, "<-10,10>\r\nA\r\nBy\xF0\x9F\x98\x80x\r\n; pozn\r\n"},
      {"other members checked and skipped",
       R"({"jsonrpc":"2.0","x":[1,-2.5e3,true,false,null,{"a":"\u00e9\n"}],"method":"textDocument/didChange",)"
       R"("params":{"textDocument":{"uri":"file:///a.kb","languageId":"kb","version":9},"more":{},)"
       R"("contentChanges":[{"range":{"start":{"line":0,"character":0,"z":0},"end":{"line":0,"character":1},"w":[]},)"
       R"("rangeLength":1,"text":"("}]}})",
       true, "(-10,10>\r\nA\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\n; pozn\r\n"},
      {"spaces between the tokens",
       " {\r\n \"jsonrpc\" : \"2.0\" ,\t\"method\":\"textDocument/didChange\", \"params\" : { \"textDocument\" : "
       "{ \"uri\" : \"file:///a.kb\" } , \"contentChanges\" : [ { \"text\" : \"q\" , \"range\" : { \"start\" : { "
       "\"line\" : 3 , \"character\" : 0 } , \"end\" : { \"line\" : 3 , \"character\" : 1 } } } ] } } \n",
       true, "<-10,10>\r\nA\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\nq pozn\r\n"},
      {"escapes in the text", Insert(R"(\r\n\u010d\"\\\/)"), true,
       "<-10,10>\r\nA\r\n\xc4\x8d\"\\/\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\n; pozn\r\n"},
      {"a surrogate pair", Insert(R"(\ud83d\ude00)"), true,
       "<-10,10>\r\nA\xF0\x9F\x98\x80\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\n; pozn\r\n"},
      {"a lone surrogate is U+FFFD", Insert(R"(\ud800)"), true,
       "<-10,10>\r\nA\xEF\xBF\xBD\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\n; pozn\r\n"},
      {"escaped keys and values",
       R"({"json\u0072pc":"2\u002e0","method":"textDocument\/didChange","params":{"textDocument":{"\u0075ri":"file:\/\/\/a.kb"},)"
       R"("contentChanges":[{"te\u0078t":"e","range":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}}}]}})",
       true, "<-10,10>\r\ne\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\n; pozn\r\n"},
      {"a position inside a surrogate pair, a character past the end", Insert("z", "2", "3"), true,
       "<-10,10>\r\nA\r\nB\xc4\x8d\xF0\x9F\x98\x80zx\r\n; pozn\r\n"},
      {"a bad range clamped: lines past the last, start after end",
       Change(kDocumentItem, R"([{"range":{"start":{"line":99,"character":5},"end":{"line":3,"character":1}},"text":"!"}])"),
       true, "<-10,10>\r\nA\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\n;!"},
      {"several edits, each on the text before it",
       Change(kDocumentItem, R"([{"range":{"start":{"line":1,"character":1},"end":{"line":1,"character":1}},"text":"\r\nC"},)"
                             R"({"range":{"start":{"line":2,"character":0},"end":{"line":2,"character":1}},"text":"D"}])"),
       true, "<-10,10>\r\nA\r\nD\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\n; pozn\r\n"},
      {"the whole text", Change(kDocumentItem, R"([{"text":"A\r\n"}])"), true, "A\r\n"},
      {"no version", Change(R"({"uri":"file:///a.kb"})", R"([{"text":"A\r\n"}])"), true, "A\r\n"},
      {"no change", Change(kDocumentItem, "[]"), true, nullptr},
      {"a document not open", Change(R"({"uri":"file:///b.kb","version":3})", R"([{"text":"A"}])"), true, nullptr},
      {"the largest version", Change(R"({"uri":"file:///a.kb","version":4294967295})", "[]"), true, nullptr},
      // The general way: what it makes of each is what the server does.
      {"a version too large", Change(R"({"uri":"file:///a.kb","version":4294967296})", "[]"), false, nullptr},
      {"a null version", Change(R"({"uri":"file:///a.kb","version":null})", "[]"), false, nullptr},
      {"a negative version", Change(R"({"uri":"file:///a.kb","version":-1})", "[]"), false, nullptr},
      {"a version as a fraction", Change(R"({"uri":"file:///a.kb","version":3.0})", "[]"), false, nullptr},
      {"a version with an exponent", Change(R"({"uri":"file:///a.kb","version":3e0})", "[]"), false, nullptr},
      {"minus zero", Insert("x", "-0"), false, nullptr},
      {"a line as a string", Insert("x", "\"1\""), false, nullptr},
      {"a character as a fraction", Insert("x", "1", "1.5"), false, nullptr},
      {"a character of eleven digits", Insert("x", "1", "10000000000"), false, nullptr},
      {"a null range", Change(kDocumentItem, R"([{"range":null,"text":"x"}])"), false, nullptr},
      {"a range without its end", Change(kDocumentItem, R"([{"range":{"start":{"line":0,"character":0}},"text":"x"}])"),
       false, nullptr},
      {"a position without its character",
       Change(kDocumentItem, R"([{"range":{"start":{"line":0},"end":{"line":0,"character":0}},"text":"x"}])"), false,
       nullptr},
      {"an edit without its text, after one with it",
       Change(kDocumentItem, R"([{"text":"A\r\n"},{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}}}])"),
       false, nullptr},
      {"an edit that is no object", Change(kDocumentItem, R"([{"text":"B"},7])"), false, nullptr},
      {"a text that is no string", Change(kDocumentItem, R"([{"text":1}])"), false, nullptr},
      {"changes that are no array", Change(kDocumentItem, R"({"text":"A"})"), false, nullptr},
      {"no changes", R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///a.kb"}}})",
       false, nullptr},
      {"no uri", Change(R"({"version":3})", R"([{"text":"A"}])"), false, nullptr},
      {"a text given twice: the last counts", Change(kDocumentItem, R"([{"text":"A","text":"B"}])"), false, nullptr},
      {"a version given twice", Change(R"({"uri":"file:///a.kb","version":3,"version":4})", "[]"), false, nullptr},
      {"params given twice",
       R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{},"params":{"textDocument":{"uri":"file:///a.kb"},"contentChanges":[{"text":"A"}]}})",
       false, nullptr},
      {"a request", R"({"jsonrpc":"2.0","id":5,"method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///a.kb"},"contentChanges":[]}})",
       false, nullptr},
      {"another method", R"({"jsonrpc":"2.0","method":"textDocument/didSave","params":{"textDocument":{"uri":"file:///a.kb"},"contentChanges":[]}})",
       false, nullptr},
      {"another protocol", R"({"jsonrpc":"1.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///a.kb"},"contentChanges":[]}})",
       false, nullptr},
      {"null params", R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":null})", false, nullptr},
      {"no JSON-RPC member", R"({"method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///a.kb"},"contentChanges":[]}})",
       false, nullptr},
      // Malformed: the general way's error.
      {"a trailing comma", Change(kDocumentItem, R"([{"text":"A"},])"), false, nullptr},
      {"cut off", Insert("x").substr(0, 90), false, nullptr},
      {"more after the text", Insert("x") + "}", false, nullptr},
      {"a tab as it is in the text", Insert("\t"), false, nullptr},
      {"a byte of no character in a skipped member", Change(kDocumentItem, "[]").insert(1, "\"x\":\"\xff\","), false,
       nullptr},
      {"a leading zero", Insert("x", "01"), false, nullptr},
      {"an unknown escape", Insert(R"(\x41)"), false, nullptr},
      {"nesting left to the library", Change(kDocumentItem, "[]").insert(1, "\"deep\":" + deep + ","), false, nullptr},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.id);
    ChangeNotification change;
    EXPECT_EQ(ReadChangeNotification(c.message, change), c.direct);
    const OpenDocument* document = ExpectSameAsTheGeneralWay(c.message);
    if (c.after != nullptr && document != nullptr) {
      EXPECT_EQ(document->text, c.after);
    }
  }
}

// Plain messages with a piece put in at a random place or in place of a
// byte: most of them no longer plain, many no JSON.
TEST(LspChangeMessage, ReadsRandomlyBrokenChangesAsTheGeneralWayDoes) {
  const std::string plain[] = {Insert("x"), Insert(R"(\r\n)", "2", "3"), Change(kDocumentItem, R"([{"text":"A"}])")};
  const char* const pieces[] = {"\"", "\\", ",", ":", "{", "}", "[", "]", "1", "-", "0", ".5", "e1", "null", " ",
                                "\"range\":", "\"text\":\"y\",", "\"line\":2,", "\\ud800", "\xff", "\t",
                                "\"id\":1,", "\"version\":3,", "\"x\":[],"};
  std::mt19937 random(5);
  for (int i = 0; i < 3000; ++i) {
    std::string message = plain[random() % std::size(plain)];
    std::size_t at = random() % (message.size() + 1);
    message.replace(at, random() % 2 == 0 && at < message.size() ? 1 : 0, pieces[random() % std::size(pieces)]);
    SCOPED_TRACE(message);
    ExpectSameAsTheGeneralWay(message);
  }
}

}  // namespace
