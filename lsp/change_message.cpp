/*
 * Turns the JSON text of a didChange notification into its edits in one forward pass, without
 * building a tree of values. Each nested object has its own reader: the message hands its params
 * on to the text document and the list of changes, and that list goes down through edits and
 * ranges to positions. They share one cursor, which moves on through the text, and one scratch
 * string. A refusal at any depth returns false through all the callers, and what was already
 * stored stays in the notification.
 */
#include "lsp/change_message.h"

#include "lsp/json_text.h"

namespace {

// The members of an object, each handed by its key to `member`, which
// reads its value; false when it refuses one or the object is malformed.
// A key with escapes is decoded into `scratch`, which reading the value
// may take again: `member` looks at the key before it reads.
template <typename Member>
bool ReadMembers(JsonCursor& cursor, std::string& scratch, Member member) {
  if (!JsonNext(cursor, '{')) return false;
  ++cursor.depth;  // as ParseJsonText counts it, for the values skipped inside
  // An empty object is complete here, so the loop can demand a key on every round. That also
  // refuses a comma right before the closing brace.
  bool read = JsonNext(cursor, '}');
  if (!read) {
    do {
      std::string_view key;
      // Returning here skips the decrement of depth, so a caller must give the cursor up on false,
      // as those below do.
      if (!ReadJsonStringView(cursor, scratch, key) || !JsonNext(cursor, ':') || !member(key)) return false;
    } while (JsonNext(cursor, ','));
    read = JsonNext(cursor, '}');
  }
  --cursor.depth;
  return read;
}

// A key of these given twice would leave the library its last value: the
// general way reads such a message.
bool FirstTime(unsigned& seen, unsigned bit) {
  // With seen at 1, bit 2 is taken and makes it 3, while bit 1 again is refused.
  if ((seen & bit) != 0) return false;
  seen |= bit;
  return true;
}

bool ReadPosition(JsonCursor& cursor, ChangeNotification& change, Position& position) {
  constexpr unsigned kLine = 1;
  constexpr unsigned kCharacter = 2;
  unsigned seen = 0;
  bool read = ReadMembers(cursor, change.scratch, [&](std::string_view name) {
    // The test for a repeated key stands before the read, so a second value never overwrites the
    // first.
    if (JsonTextIs(name, "line")) return FirstTime(seen, kLine) && ReadPlainUnsigned(cursor, position.line);
    if (JsonTextIs(name, "character")) return FirstTime(seen, kCharacter) && ReadPlainUnsigned(cursor, position.character);
    return SkipJsonValue(cursor, change.scratch);
  });
  // Both numbers are required: line alone leaves seen at 1, not 3.
  return read && seen == (kLine | kCharacter);
}

bool ReadRange(JsonCursor& cursor, ChangeNotification& change, ChangeEdit& edit) {
  constexpr unsigned kStart = 1;
  constexpr unsigned kEnd = 2;
  unsigned seen = 0;
  bool read = ReadMembers(cursor, change.scratch, [&](std::string_view name) {
    if (JsonTextIs(name, "start")) return FirstTime(seen, kStart) && ReadPosition(cursor, change, edit.start);
    if (JsonTextIs(name, "end")) return FirstTime(seen, kEnd) && ReadPosition(cursor, change, edit.end);
    return SkipJsonValue(cursor, change.scratch);
  });
  return read && seen == (kStart | kEnd);
}

bool ReadEdit(JsonCursor& cursor, ChangeNotification& change, ChangeEdit& edit) {
  constexpr unsigned kText = 1;
  constexpr unsigned kRange = 2;
  unsigned seen = 0;
  bool read = ReadMembers(cursor, change.scratch, [&](std::string_view name) {
    if (JsonTextIs(name, "text")) return FirstTime(seen, kText) && ReadJsonString(cursor, edit.text);
    if (JsonTextIs(name, "range")) return FirstTime(seen, kRange) && ReadRange(cursor, change, edit);
    // A rangeLength ends up here too, so a length at odds with the range changes nothing.
    return SkipJsonValue(cursor, change.scratch);
  });
  // Known only after the loop, as the range may come before or after the text. With text alone
  // seen is 1 and whole becomes true; with both it is 3 and whole is false.
  edit.whole = (seen & kRange) == 0;
  return read && (seen & kText) != 0;
}

bool ReadEdits(JsonCursor& cursor, ChangeNotification& change) {
  if (!JsonNext(cursor, '[')) return false;
  ++cursor.depth;
  bool read = JsonNext(cursor, ']');
  if (!read) {
    do {
      // Each item starts from a fresh ChangeEdit. The reference to it holds throughout ReadEdit,
      // which adds nothing to the vector.
      change.edits.emplace_back();
      if (!ReadEdit(cursor, change, change.edits.back())) return false;
    } while (JsonNext(cursor, ','));
    read = JsonNext(cursor, ']');
  }
  --cursor.depth;
  return read;
}

bool ReadTextDocument(JsonCursor& cursor, ChangeNotification& change) {
  constexpr unsigned kUri = 1;
  constexpr unsigned kVersion = 2;
  unsigned seen = 0;
  bool read = ReadMembers(cursor, change.scratch, [&](std::string_view name) {
    if (JsonTextIs(name, "uri")) return FirstTime(seen, kUri) && ReadJsonString(cursor, change.uri);
    if (JsonTextIs(name, "version")) return FirstTime(seen, kVersion) && ReadPlainUnsigned(cursor, change.version);
    return SkipJsonValue(cursor, change.scratch);
  });
  // A version left out is not reset, so the number of an earlier message may remain: it counts
  // only when versioned is true.
  change.versioned = (seen & kVersion) != 0;
  return read && (seen & kUri) != 0;
}

bool ReadParams(JsonCursor& cursor, ChangeNotification& change) {
  constexpr unsigned kTextDocument = 1;
  constexpr unsigned kContentChanges = 2;
  unsigned seen = 0;
  bool read = ReadMembers(cursor, change.scratch, [&](std::string_view name) {
    if (JsonTextIs(name, "textDocument")) return FirstTime(seen, kTextDocument) && ReadTextDocument(cursor, change);
    if (JsonTextIs(name, "contentChanges")) return FirstTime(seen, kContentChanges) && ReadEdits(cursor, change);
    return SkipJsonValue(cursor, change.scratch);
  });
  return read && seen == (kTextDocument | kContentChanges);
}

}  // namespace

bool ReadChangeNotification(std::string_view text, ChangeNotification& change) {
  constexpr unsigned kJsonRpc = 1;
  constexpr unsigned kMethod = 2;
  constexpr unsigned kParams = 4;
  // ReadEdits appends, so the edits of the previous message would otherwise stand before the new
  // ones.
  change.edits.clear();
  if (text.starts_with("\xEF")) return false;
  JsonCursor cursor{text};
  unsigned seen = 0;
  bool read = ReadMembers(cursor, change.scratch, [&](std::string_view name) {
    if (JsonTextIs(name, "jsonrpc")) {
      std::string_view value;
      // The value may lie in scratch, so it is compared before anything else is read into that
      // string.
      return FirstTime(seen, kJsonRpc) && ReadJsonStringView(cursor, change.scratch, value) &&
             JsonTextIs(value, "2.0");
    }
    if (JsonTextIs(name, "method")) {
      std::string_view value;
      return FirstTime(seen, kMethod) && ReadJsonStringView(cursor, change.scratch, value) &&
             JsonTextIs(value, "textDocument/didChange");
    }
    if (JsonTextIs(name, "params")) return FirstTime(seen, kParams) && ReadParams(cursor, change);
    if (JsonTextIs(name, "id")) return false;  // a request, or a response
    return SkipJsonValue(cursor, change.scratch);
  });
  // The three bits must make 7: a message without params stops at 3.
  return read && seen == (kJsonRpc | kMethod | kParams) && JsonAtEnd(cursor);
}
