// The messages' JSON texts read by the server's own reader, their strings
// decoded in bulk, against the library parsing the same texts.
#include "lsp/json_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Json = nlohmann::json;

// What the library makes of the text, lone surrogates replaced first.
Json ByTheLibrary(const std::string& text) {
  std::string copy;
  return Json::parse(WithoutLoneSurrogates(text, copy), nullptr, false);
}

void ExpectSameAsTheLibrary(const std::string& text) {
  Json library = ByTheLibrary(text);
  Json bulk = ParseJsonText(text);
  ASSERT_EQ(bulk.is_discarded(), library.is_discarded()) << text;
  if (!library.is_discarded()) {
    EXPECT_EQ(bulk, library) << text;
  }
}

struct StringCase {
  const char* id;
  std::string quoted;  // between the quotes of the text's value
  bool decodes;
  std::string decoded;
};

TEST(LspJsonText, DecodesAStringAsTheLibraryDoes) {
  const std::string replacement = "\xEF\xBF\xBD";
  const StringCase cases[] = {
      {"plain", "A & -B => C (7)", true, "A & -B => C (7)"},
      {"short escapes", R"(\"\\\/\b\f\n\r\t)", true, "\"\\/\b\f\n\r\t"},
      {"line ends between runs", R"(<-10,10>\r\nA\r\n)", true, "<-10,10>\r\nA\r\n"},
      {"a code unit", R"(\u010d\u010D)", true, "\xc4\x8d\xc4\x8d"},
      {"a byte 0", R"(a\u0000b)", true, std::string("a\0b", 3)},
      {"a pair", R"(\ud83d\ude00)", true, "\xF0\x9F\x98\x80"},
      {"a lone high surrogate", R"(A\ud800B)", true, "A" + replacement + "B"},
      {"a lone low surrogate", R"(\uDC00)", true, replacement},
      {"a high surrogate at the end", R"(A\ud800)", true, "A" + replacement},
      {"two high surrogates, then a low", R"(\ud800\ud83d\ude00)", true, replacement + "\xF0\x9F\x98\x80"},
      {"a high surrogate before a short escape", R"(\ud800\n)", true, replacement + "\n"},
      {"UTF-8 as it is", "\xc4\x8d\xe2\x82\xac\xf0\x9f\x98\x80", true, "\xc4\x8d\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"a long run", std::string(1000, 'x') + "\xc4\x8d" + std::string(13, 'y'), true,
       std::string(1000, 'x') + "\xc4\x8d" + std::string(13, 'y')},
      {"a tab as it is", "a\tb", false, ""},
      {"a CR as it is, late in a long run", std::string(17, 'x') + "\r", false, ""},
      {"DEL is a character", "\x7f", true, "\x7f"},
      {"an unknown escape", R"(\x41)", false, ""},
      {"an escape cut off", R"(\u12)", false, ""},
      {"a backslash at the end", "a\\", false, ""},
      {"a byte of no character", "a\xff", false, ""},
      {"an overlong form", "\xc0\xaf", false, ""},
      {"a surrogate in UTF-8", "\xed\xa0\x80", false, ""},
      {"a sequence cut off", "abcdefgh\xe2\x82", false, ""},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.id);
    std::string decoded;
    EXPECT_EQ(DecodeJsonString(c.quoted, decoded), c.decodes);
    if (c.decodes) {
      EXPECT_EQ(decoded, c.decoded);
    }
    ExpectSameAsTheLibrary("{\"text\": \"" + c.quoted + "\"}");
    ExpectSameAsTheLibrary("[\"" + c.quoted + "\", {\"" + c.quoted + "\" : \"" + c.quoted + "\"}]");
  }
}

TEST(LspJsonText, ParsesWholeTextsAsTheLibraryDoes) {
  const char* const texts[] = {
      R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///a.kb","version":2},"contentChanges":[{"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":1}},"text":"x"}]}})",
      R"({"a" : "b", "c":["d", 1, "e\"", null, {"f":"\\"}], "g":"0"})",
      R"({"\ud800key":"value"})",
      "\xEF\xBB\xBF{\"a\":\"b\"}",
      R"("a string alone")",
      R"({"a":"b")",
      R"({"a":"b})",
      R"({"a" "b"})",
      R"(["a":"b"])",
      R"({"a":"b"} "c")",
      R"({"a":"b",})",
      "",
      R"([[[["deep"]]]])",
      R"({"a":1,"a":2,"b":{"c":[]},"b":"last"})",
      R"([0, -0, 1, -1, 18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809])",
      R"([1.5, -0.25, 1e3, 1E-3, 2.5e+2, 0.0])",
      R"([1e999])",
      R"([-1e999])",
      R"([1e-999])",
      R"([01])",
      R"([1.])",
      R"([.5])",
      R"([+1])",
      R"([-])",
      R"([1e])",
      R"([1x])",
      R"([true, false, null])",
      R"([tru])",
      R"([nulll])",
      R"([True])",
      " \t\r\n[ 1 ,\n 2 ] \r\n",
      "[1]\v",
      "[1] /* comment */",
      "{}",
      "[]",
      "{,}",
      "[,]",
      "{\"a\"}",
      "{\"a\":}",
      "{1:2}",
      "\xEF\xBB\xBF",
      "\xEF\xBB[1]",
      "\xEF[1]",
      " \xEF\xBB\xBF[1]",
      "[\"a\"\x00]",
      "7",
      "\"\"",
  };
  for (const char* text : texts) ExpectSameAsTheLibrary(text);
}

// Nesting deeper than the reader's own limit is read all the same.
TEST(LspJsonText, ParsesDeepNestingAsTheLibraryDoes) {
  for (std::size_t depth : {199u, 200u, 201u, 5000u}) {
    SCOPED_TRACE(depth);
    ExpectSameAsTheLibrary(std::string(depth, '[') + "\"x\"" + std::string(depth, ']'));
    ExpectSameAsTheLibrary(std::string(depth, '[') + std::string(depth - 1, ']'));
  }
}

// A string is scanned eight bytes at a time for the byte that ends its
// plain run: each such byte, and its neighbours in value, at every place
// of a word and past the last whole word, as a key and as a value.
TEST(LspJsonText, FindsTheEndOfAPlainRunAtEveryPlace) {
  const std::string bytes[] = {"\"", "\\n", "\\u0041", "\x01", "\x1f", " ", "!", "#", "[", "]", "\x7f",
                               "\xc4\x8d", "\xff", "\t"};
  for (const std::string& byte : bytes) {
    for (std::size_t before = 0; before < 18; ++before) {
      for (std::size_t after : {0u, 1u, 7u, 9u}) {
        std::string quoted = std::string(before, 'a') + byte + std::string(after, 'b');
        SCOPED_TRACE(quoted);
        ExpectSameAsTheLibrary("{\"" + quoted + "\":\"" + quoted + "\"}");
        ExpectSameAsTheLibrary("[\"" + quoted + "\"]");
      }
    }
  }
}

// Random texts from the pieces of JSON's grammar, most of them no JSON.
TEST(LspJsonText, ParsesRandomStructuresAsTheLibraryDoes) {
  const char* const pieces[] = {"{", "}", "[", "]", ",", ":", "\"k\"", "\"\\u00e9\"", "1", "-2", "3.5", "1e5",
                                "true", "null", " ", "\n", "\"a\":", "0", "-", "e", "."};
  std::mt19937 random(11);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    int count = static_cast<int>(random() % 10) + 1;
    for (int j = 0; j < count; ++j) text += pieces[random() % std::size(pieces)];
    ExpectSameAsTheLibrary(text);
  }
}

// Random texts from the pieces that trouble a string's reading: quotes
// after backslashes, surrogates, line ends, bytes of no character.
TEST(LspJsonText, ParsesRandomTextsAsTheLibraryDoes) {
  const char* const pieces[] = {"a", "\\\"", "\\\\", "\\n", "\\r\\n", "\\ud800", "\\udc00", "\\ud83d\\ude00",
                                "\\u0041", "\\u00", "\\", "\"", ":", " ", "\xc4\x8d", "\xff", "\t", ",", "{", "}",
                                "[", "]", "1", "xxxxxxxxxxxxxxxx"};
  std::mt19937 random(7);
  for (int i = 0; i < 5000; ++i) {
    std::string text = "{\"text\":\"";
    int count = static_cast<int>(random() % 12);
    for (int j = 0; j < count; ++j) text += pieces[random() % std::size(pieces)];
    text += random() % 4 == 0 ? "\"" : "\"}";
    ExpectSameAsTheLibrary(text);
  }
}

}  // namespace
