// The JSON texts of the messages, read into the JSON library's values,
// their strings decoded in bulk; and a cursor for reading a message of
// a known shape without building them.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

/// The text with each lone surrogate escape (\uD800 to \uDFFF not in a
/// high-low pair) replaced by \uFFFD, the replacement character: JSON
/// allows them, but the library refuses the whole text. Returns `text`
/// itself when it holds none, else `copy`, which it fills.
std::string_view WithoutLoneSurrogates(std::string_view text, std::string& copy);

/// Decodes the characters between a string's quotes as JSON reads them,
/// a lone surrogate escape as U+FFFD; false, with `decoded` undefined,
/// where the library would refuse them (a control character, a byte of
/// no well-formed UTF-8 sequence, an escape JSON does not know).
bool DecodeJsonString(std::string_view quoted, std::string& decoded);

/// The message's JSON text parsed into the library's values, as the
/// library parses the text WithoutLoneSurrogates leaves (the same values,
/// the same texts refused), but read in one pass of its own: every string
/// (a document's text among them) decoded by DecodeJsonString in runs
/// between its escapes, not a character at a time, and nothing copied
/// for an error message. Discarded when the text is no JSON.
nlohmann::json ParseJsonText(std::string_view text);

/// A place in a JSON text, for a reader that walks a message of a known
/// shape itself and takes only what it needs (see change_message.h); what
/// it accepts and refuses is what ParseJsonText accepts and refuses.
struct JsonCursor {
  std::string_view text;
  std::size_t at = 0;
  int depth = 0;
  bool tooDeep = false;  // nesting left to the library: ParseJsonText reads it
};

/// Passes spaces, then `expected`; false, not moving past it, when
/// another character (or the end) comes. (Inline: a message's reading
/// asks it at every token.)
inline bool JsonNext(JsonCursor& cursor, char expected) {
  for (; cursor.at < cursor.text.size(); ++cursor.at) {
    char c = cursor.text[cursor.at];
    if (c == expected) {
      ++cursor.at;
      return true;
    }
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return false;
}
/// Passes spaces; whether the text ends there.
bool JsonAtEnd(JsonCursor& cursor);
/// A string, decoded as DecodeJsonString decodes it.
bool ReadJsonString(JsonCursor& cursor, std::string& decoded);
/// The same, without a copy when the string is plain (no escape, no byte
/// past ASCII): `view` is then its characters in the text; else they are
/// decoded into `scratch`, and `view` shows them there.
bool ReadJsonStringView(JsonCursor& cursor, std::string& scratch, std::string_view& view);
/// Whether a key or a string read is `expected`. Out of line on purpose:
/// a comparison with a literal, folded in place, writes the literal into
/// the program in pieces of eight bytes and four, which the package's lint
/// takes for words (the "ment" of "textDocument", a misspelling).
bool JsonTextIs(std::string_view read, std::string_view expected);
/// An integer from 0 to 2^32 - 1 in its plain form, digits alone; false
/// for any other number (a sign, a fraction or an exponent, or more
/// digits, leave a character the caller does not expect after it).
bool ReadPlainUnsigned(JsonCursor& cursor, std::size_t& value);
/// Checks a value as ParseJsonText would read it, building nothing;
/// `scratch` takes the strings decoded on the way.
bool SkipJsonValue(JsonCursor& cursor, std::string& scratch);
