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

// The comparisons rest on the direct readers refusing a message that starts with these three
// bytes. Were they to accept it, both servers would take the same path and their agreement would
// prove nothing. The fixed-form table below has a case for that refusal.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Two lines of ASCII, one with a letter of two bytes and an astral
// character (two UTF-16 units), a comment line.
const std::string kDocument = "<-10,10>\r\nA\r\nB\xc4\x8d\xF0\x9F\x98\x80x\r\n; pozn\r\n";

// Brings a new server to the point where a change can arrive: initialized, with kDocument open as
// version 1. The state is returned by value, so nothing from an earlier message, a learned form
// included, is carried into the next comparison.
ServerState OpenedServer() {
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  // Built as a value, so that dump() escapes the line ends of kDocument. The change messages below
  // are put together as raw text instead, since their exact spelling is what is tested.
  Json open = {{"jsonrpc", "2.0"},
               {"method", "textDocument/didOpen"},
               {"params", {{"textDocument", {{"uri", "file:///a.kb"}, {"version", 1}, {"text", kDocument}}}}}};
  HandleMessage(state, open.dump());
  // The replies to the two opening messages are dropped, so the outboxes compared later hold just
  // what the tested messages caused.
  state.outbox.clear();
  return state;
}

// The message handed to a server as it is and to another behind the
// mark; the first's document, which must be the second's.
const OpenDocument* ExpectSameAsTheGeneralWay(const std::string& message) {
  // Static, because the caller gets a pointer into `direct`. It holds until the next call, which
  // replaces both states, so a test must be done with one document before it hands over another
  // message.
  static ServerState direct;
  static ServerState general;
  direct = OpenedServer();
  general = OpenedServer();
  HandleMessage(direct, message);
  HandleMessage(general, std::string(kByteOrderMark) + message);
  EXPECT_EQ(direct.outbox, general.outbox);
  EXPECT_EQ(direct.documents.size(), 1u);
  // An EXPECT does not stop the function, so the count is tested again before begin() is
  // dereferenced. A caller has to allow for the null this returns.
  if (direct.documents.size() != 1u) return nullptr;
  const OpenDocument& document = direct.documents.begin()->second;
  const OpenDocument& reference = general.documents.begin()->second;
  EXPECT_EQ(document.text, reference.text);
  EXPECT_EQ(document.version, reference.version);
  EXPECT_EQ(document.lines.starts, reference.lines.starts);
  // The line index is also compared with one built afresh from the final text. The comparison with
  // the other server alone would pass if both ways spoiled their index in the same manner.
  EXPECT_EQ(document.lines.starts, IndexLines(document.text).starts);
  return &document;
}

struct ChangeCase {
  const char* id;
  std::string message;
  bool direct;        // read by ReadChangeNotification
  // Null means no literal to compare with, which is also used for some messages that are read
  // directly, such as an empty list of changes or a document not open. The comparison of the two
  // servers still covers those.
  const char* after;  // the document's text after it, when it is read directly
};

// The usual message, its parts given.
std::string Change(const std::string& textDocument, const std::string& changes) {
  // Both parts are pasted in as raw JSON, unchecked and unescaped. That lets a case pass a null
  // version, an object where the array belongs, or a trailing comma.
  return R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":)" + textDocument +
         R"(,"contentChanges":)" + changes + "}}";
}

// Version 7 differs from the 1 the document was opened with, so a version that was not taken over
// would show.
const std::string kDocumentItem = R"({"uri":"file:///a.kb","version":7})";

std::string Insert(const std::string& text, const std::string& line = "1", const std::string& character = "1") {
  return Change(kDocumentItem, R"([{"range":{"start":{"line":)" + line + R"(,"character":)" + character +
                                   R"(},"end":{"line":)" + line + R"(,"character":)" + character + R"(}},"text":")" +
                                   text + R"("}])");
}

TEST(LspChangeMessage, ReadsAPlainChangeAsTheGeneralWayDoes) {
  // Well-formed JSON, 250 arrays inside one another, put into a member that would otherwise be
  // skipped. The direct reader must still refuse it and leave it to the general way.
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
    // The return value needs a check of its own. A refused message goes the general way and ends
    // in the same state, so a reader that refused everything would still pass the comparison of
    // the servers.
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
  // An insert behind the "A", a line end inserted at a position inside the surrogate pair, and a
  // replacement of the whole text: between them, edits with and without a range and a text with
  // escapes.
  const std::string plain[] = {Insert("x"), Insert(R"(\r\n)", "2", "3"), Change(kDocumentItem, R"([{"text":"A"}])")};
  // Single tokens mostly break the syntax. The whole members with their comma can leave it intact
  // and change the meaning instead: "id" can turn the notification into a request, and "version"
  // or "text" can repeat a member that is there already.
  const char* const pieces[] = {"\"", "\\", ",", ":", "{", "}", "[", "]", "1", "-", "0", ".5", "e1", "null", " ",
                                "\"range\":", "\"text\":\"y\",", "\"line\":2,", "\\ud800", "\xff", "\t",
                                "\"id\":1,", "\"version\":3,", "\"x\":[],"};
  // The seed is fixed, so a message that fails in one run comes up again in the next; the trace
  // prints it.
  std::mt19937 random(5);
  for (int i = 0; i < 3000; ++i) {
    std::string message = plain[random() % std::size(plain)];
    // One more than the last index is allowed, so that a piece can also come after the closing
    // brace.
    std::size_t at = random() % (message.size() + 1);
    // About half the time the piece takes the place of one byte, otherwise it is put in between
    // two; at the very end it is appended.
    message.replace(at, random() % 2 == 0 && at < message.size() ? 1 : 0, pieces[random() % std::size(pieces)]);
    SCOPED_TRACE(message);
    ExpectSameAsTheGeneralWay(message);
  }
}

}  // namespace

// --- The fixed form and the learned form, against the reader that takes
// the members in any order. ---

void ExpectSameNotification(const ChangeNotification& read, const ChangeNotification& reference) {
  EXPECT_EQ(read.uri, reference.uri);
  EXPECT_EQ(read.versioned, reference.versioned);
  // Versions are compared only where both notifications carry one. If just one does, the check
  // above has failed already, and the number in the other says nothing.
  if (read.versioned && reference.versioned) {
    EXPECT_EQ(read.version, reference.version);
  }
  // ASSERT rather than EXPECT: it returns from this function on a difference, so the loop below
  // never indexes past the shorter list.
  ASSERT_EQ(read.edits.size(), reference.edits.size());
  for (std::size_t i = 0; i < read.edits.size(); ++i) {
    const ChangeEdit& a = read.edits[i];
    const ChangeEdit& b = reference.edits[i];
    EXPECT_EQ(a.whole, b.whole);
    EXPECT_EQ(a.text, b.text);
    // An edit of the whole text has no range, so its positions are left out of the comparison. A
    // disagreement about `whole` itself is caught above.
    if (!a.whole && !b.whole) {
      EXPECT_EQ(a.start.line, b.start.line);
      EXPECT_EQ(a.start.character, b.start.character);
      EXPECT_EQ(a.end.line, b.end.line);
      EXPECT_EQ(a.end.character, b.end.character);
    }
  }
}

// Whatever the fixed-form reader takes, the reference takes the same.
bool ExpectFixedFormAsTheReference(const std::string& message) {
  ChangeNotification fixed;
  ChangeNotification reference;
  bool read = ReadFixedFormChange(message, fixed);
  // Only acceptance is checked against the reference. The fixed-form reader may refuse a message
  // the reference accepts, for instance one with its members in another order, because another
  // reader can still take it.
  if (read) {
    EXPECT_TRUE(ReadChangeNotification(message, reference));
    ExpectSameNotification(fixed, reference);
  }
  // The pieces are what ReadInLearnedForm later goes by. They must be there after each successful
  // read, and a refused message must leave none behind in a fresh notification, or later messages
  // would be read by a form that was never completely seen.
  EXPECT_EQ(read, !fixed.form.pieces.empty());
  return read;
}

// The usual message as a client that writes a space after each colon and
// comma sends it (as Python's json module does).
const std::string kSpaced =
    R"({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {"textDocument": {"uri": "file:///a.kb", )"
    R"("version": 2}, "contentChanges": [{"range": {"start": {"line": 512, "character": 1}, "end": {"line": 512, )"
    R"("character": 1}}, "text": "x"}]}})";

TEST(LspChangeMessage, ReadsTheFixedFormAsTheReferenceDoes) {
  struct FixedCase {
    const char* id;
    std::string message;
    bool fixed;  // of the fixed form
  };
  // The form fixes the order: jsonrpc, method, params; in those the document, then the changes;
  // uri before version; range, range length, text. Version, range and range length may be missing,
  // and white space between tokens is free. Escapes are accepted in the values of uri and text,
  // but not in keys or the method: "textDocument\/didChange" is refused here, while
  // ReadChangeNotification takes it in the first table. The message cut at 90 bytes ends inside
  // the uri, the one cut at 4 inside the key "jsonrpc".
  const FixedCase cases[] = {
      {"an insert", Insert("x"), true},
      {"spaces after colons and commas", kSpaced, true},
      {"spaces, tabs and line ends everywhere",
       " {\r\n \"jsonrpc\" : \"2.0\" ,\t\"method\":\"textDocument/didChange\", \"params\" : { \"textDocument\" : "
       "{ \"uri\" : \"file:///a.kb\" , \"version\" : 3 } , \"contentChanges\" : [ { \"range\" : { \"start\" : { "
       "\"line\" : 3 , \"character\" : 0 } , \"end\" : { \"line\" : 3 , \"character\" : 1 } } , \"text\" : \"q\" } ] } } \n",
       true},
      {"a range length",
       Change(kDocumentItem, R"([{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}},"rangeLength":1,"text":"e"}])"),
       true},
      {"the whole text", Change(kDocumentItem, R"([{"text":"A\r\n"}])"), true},
      {"no version", Change(R"({"uri":"file:///a.kb"})", R"([{"text":"A\r\n"}])"), true},
      {"no change", Change(kDocumentItem, "[]"), true},
      {"several edits, a whole text among them",
       Change(kDocumentItem, R"([{"range":{"start":{"line":1,"character":1},"end":{"line":1,"character":1}},"text":"\r\nC"},)"
                             R"({"text":"B"},{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":1}},"text":"D"}])"),
       true},
      {"escapes in the text and the uri", Change(R"({"uri":"file:\/\/\/a.kb","version":7})", R"([{"text":"\u010d\n\ud83d\ude00"}])"),
       true},
      {"the largest numbers", Insert("x", "4294967295", "4294967295"), true},
      // Another form: the reference reads it (or refuses it).
      {"members in other orders",
       R"({"params":{"contentChanges":[{"text":"y","range":{"end":{"character":2,"line":2},"start":{"character":1,"line":2}}}],)"
       R"("textDocument":{"version":8,"uri":"file:///a.kb"}},"method":"textDocument/didChange","jsonrpc":"2.0"})",
       false},
      {"the text before the range",
       Change(kDocumentItem, R"([{"text":"y","range":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}}}])"), false},
      {"the version before the uri", Change(R"({"version":7,"uri":"file:///a.kb"})", "[]"), false},
      {"another member", Change(R"({"uri":"file:///a.kb","languageId":"kb","version":7})", "[]"), false},
      {"an escaped key",
       R"({"json\u0072pc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"a"},"contentChanges":[]}})",
       false},
      {"an escaped method",
       R"({"jsonrpc":"2.0","method":"textDocument\/didChange","params":{"textDocument":{"uri":"a"},"contentChanges":[]}})",
       false},
      {"a range length as a fraction",
       Change(kDocumentItem, R"([{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}},"rangeLength":1.0,"text":"e"}])"),
       false},
      {"a range length given twice",
       Change(kDocumentItem,
              R"([{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}},"rangeLength":1,"rangeLength":1,"text":"e"}])"),
       false},
      {"a text given twice", Change(kDocumentItem, R"([{"text":"A","text":"B"}])"), false},
      {"a key that starts as another", Change(R"({"uri":"file:///a.kb","versions":7})", "[]"), false},
      {"a request", R"({"jsonrpc":"2.0","method":"textDocument/didChange","id":1,"params":{"textDocument":{"uri":"a"},"contentChanges":[]}})",
       false},
      {"a version too large", Change(R"({"uri":"file:///a.kb","version":4294967296})", "[]"), false},
      {"a character of eleven digits", Insert("x", "1", "10000000000"), false},
      {"a leading zero", Insert("x", "01"), false},
      {"minus zero", Insert("x", "-0"), false},
      {"a tab as it is in the text", Insert("\t"), false},
      {"a trailing comma", Change(kDocumentItem, R"([{"text":"A"},])"), false},
      {"more after the message", Insert("x") + "}", false},
      {"cut off", Insert("x").substr(0, 90), false},
      {"cut off in a key", Insert("x").substr(0, 4), false},
      {"a byte-order mark", std::string(kByteOrderMark) + Insert("x"), false},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ExpectFixedFormAsTheReference(c.message), c.fixed);
  }
}

// Each message of a table read in the form learned from another: where it
// is taken, it is what the reference makes of it.
TEST(LspChangeMessage, ReadsInTheLearnedFormAsTheReferenceDoes) {
  struct LearnedCase {
    const char* id;
    std::string learned;  // read by the fixed-form reader first
    std::string message;
    bool taken;
  };
  // The brackets belong to the string. The case with two edits takes off the last bracket of one
  // copy and the first of another to join them into a single array.
  const std::string range = R"([{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}},"text":"e"}])";
  // What may vary from the learned message is the uri, the texts, the numbers up to 4294967295,
  // and extra white space before a value or at the end. The number of edits and the set of members
  // may not. In the case cut off in the text, five characters follow "yyyy", so cutting six takes
  // away the closing quote and one y, and the string never ends.
  const LearnedCase cases[] = {
      {"other numbers and texts", Insert("x"), Insert(R"(\u010d\"yz)", "4294967295", "0"), true},
      {"another uri and version", Insert("x"),
       Change(R"({"uri":"file:///b\u00e9.kb","version":123456})", R"([{"range":{"start":{"line":1,"character":1},"end":{"line":1,"character":1}},"text":"x"}])"),
       true},
      {"spaced, other numbers", kSpaced, std::string(kSpaced).replace(kSpaced.find("512"), 3, "7"), true},
      {"more spaces before a value", Insert("x"), Change(kDocumentItem, range).replace(Change(kDocumentItem, range).find(":0"), 1, ": \t"),
       true},
      {"more spaces at the end", Insert("x"), Insert("y") + " \r\n", true},
      {"the whole text", Change(kDocumentItem, R"([{"text":"A"}])"), Change(R"({"uri":"c","version":0})", R"([{"text":""}])"), true},
      {"an empty learned message's like", Change(kDocumentItem, "[]"), Change(R"({"uri":"","version":8})", "[]"), true},
      // Another form: left to the other readers.
      {"a space less", kSpaced, std::string(kSpaced).erase(kSpaced.find(": 512"), 1), false},
      {"two edits after one", Insert("x"),
       Change(kDocumentItem, range.substr(0, range.size() - 1) + "," + range.substr(1)), false},
      {"a range after the whole text", Change(kDocumentItem, R"([{"text":"A"}])"), Change(kDocumentItem, range), false},
      {"the version left out", Insert("x"), Change(R"({"uri":"file:///a.kb"})", range), false},
      {"a range length added", Change(kDocumentItem, range),
       Change(kDocumentItem, R"([{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}},"rangeLength":1,"text":"e"}])"),
       false},
      {"a character of eleven digits", Insert("x"), Insert("x", "1", "10000000000"), false},
      {"a number too large", Insert("x"), Insert("x", "1", "4294967296"), false},
      {"a leading zero", Insert("x"), Insert("x", "01"), false},
      {"a line as a string", Insert("x"), Insert("x", "\"1\""), false},
      {"a text that is no string", Change(kDocumentItem, R"([{"text":"A"}])"), Change(kDocumentItem, R"([{"text":1}])"),
       false},
      {"a text with a control character", Insert("x"), Insert("\t"), false},
      {"another method", Insert("x"), std::string(Insert("x")).replace(Insert("x").find("didChange"), 9, "didChanga"),
       false},
      {"more after the message", Insert("x"), Insert("y") + "}", false},
      {"cut off in the text", Insert("x"), Insert("yyyy").substr(0, Insert("yyyy").size() - 6), false},
      {"cut off at the end", Insert("x"), Insert("y").substr(0, Insert("y").size() - 1), false},
      {"empty", Insert("x"), "", false},
  };
  for (const LearnedCase& c : cases) {
    SCOPED_TRACE(c.id);
    ChangeNotification change;
    // The learned message has to be of the fixed form itself, else there is no form to read by and
    // the case would test nothing.
    ASSERT_TRUE(ReadFixedFormChange(c.learned, change));
    // `change` still holds the learned message's uri, version and edits along with its form. A
    // value that the second read failed to overwrite would therefore show up against the
    // reference, which starts empty.
    bool taken = ReadInLearnedForm(c.message, change);
    EXPECT_EQ(taken, c.taken);
    ChangeNotification reference;
    if (taken) {
      EXPECT_TRUE(ReadChangeNotification(c.message, reference));
      ExpectSameNotification(change, reference);
    }
  }
}

// Plain messages broken at random, each read in the form of the message
// it was made from.
TEST(LspChangeMessage, ReadsRandomlyBrokenChangesInTheLearnedFormAsTheReferenceDoes) {
  // The spaced message is among them so that a form with white space between its tokens is learned
  // and broken too.
  const std::string plain[] = {Insert("x"), kSpaced, Insert(R"(\r\n)", "2", "3"), Change(kDocumentItem, R"([{"text":"A"}])")};
  const char* const pieces[] = {"\"", "\\", ",", ":", "{", "}", "[", "]", "1", "-", "0", ".5", "e1", " ", "\\ud800",
                                "\xff", "\t", "12345678901", "\"rangeLength\":1,"};
  std::mt19937 random(11);
  for (int i = 0; i < 3000; ++i) {
    // `learned` refers to the untouched message and `message` is a copy, so the form always comes
    // from a well-formed message and the damage is only in what is read by it.
    const std::string& learned = plain[random() % std::size(plain)];
    std::string message = learned;
    std::size_t at = random() % (message.size() + 1);
    message.replace(at, random() % 2 == 0 && at < message.size() ? 1 : 0, pieces[random() % std::size(pieces)]);
    SCOPED_TRACE(message);
    ChangeNotification change;
    ASSERT_TRUE(ReadFixedFormChange(learned, change));
    ChangeNotification reference;
    // Either answer is right here. A "1" put into a number or a text can leave the message in the
    // learned form, while most other pieces take it out. What counts is that an accepted message
    // means the same to the reference.
    if (ReadInLearnedForm(message, change)) {
      EXPECT_TRUE(ReadChangeNotification(message, reference));
      ExpectSameNotification(change, reference);
    }
    // The same damaged message also goes to the fixed-form reader, with nothing learned
    // beforehand, which checks too that a refusal leaves no pieces.
    ExpectFixedFormAsTheReference(message);
  }
}

// A burst through one server, which learns the form of its first change
// and reads the others by it, against the general way.
TEST(LspChangeMessage, ReadsABurstOfChangesAsTheGeneralWayDoes) {
  // Both servers live through the whole burst, unlike in the tests above, so a form kept from one
  // message is in use for the next, and a wrong edit would upset those after it.
  ServerState direct = OpenedServer();
  ServerState general = OpenedServer();
  const std::string burst[] = {
      Insert("x"), Insert("y", "1", "2"), Insert(R"(\r\n)", "1", "3"), Insert("z", "2", "0"),
      Change(kDocumentItem, R"([{"text":"<-1,1>\r\nA\r\n"}])"), Insert("w", "0", "6"), Insert("v", "9", "99"),
      Change(R"({"uri":"file:///a.kb","version":8})", R"([{"range":{"start":{"line":1,"character":1},"end":{"line":0,"character":2}},"text":""}])"),
      R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///a.kb"},"position":{"line":0,"character":1}}})",
      Insert("u", "0", "1"),
  };
  for (const std::string& message : burst) {
    SCOPED_TRACE(message);
    HandleMessage(direct, message);
    HandleMessage(general, std::string(kByteOrderMark) + message);
    // The outboxes are not cleared between messages here, so each round compares what has been
    // gathered since the documents were opened, the answer to the hover request included.
    EXPECT_EQ(direct.outbox, general.outbox);
    const OpenDocument& document = direct.documents.begin()->second;
    const OpenDocument& reference = general.documents.begin()->second;
    EXPECT_EQ(document.text, reference.text);
    EXPECT_EQ(document.version, reference.version);
    EXPECT_EQ(document.lines.starts, reference.lines.starts);
  }
}
