// The didChange of the form nearly every client sends, read without
// taking its members in any order (ReadChangeNotification is the
// reference), and the next ones of a burst read by the form learned from
// it: their bytes around their values compared, their values read.
#include <cstring>
#include <string>
#include <string_view>

#include "lsp/change_message.h"
#include "lsp/json_text.h"

namespace {

// Reads the value of `piece.slot` where the cursor stands, as the
// fixed-form reader reads it, into its place in `change`.
bool ReadSlot(JsonCursor& cursor, ChangeNotification& change, const ChangeForm::Piece& piece) {
  std::size_t ignored = 0;
  ChangeEdit* edit = piece.edit < change.edits.size() ? &change.edits[piece.edit] : nullptr;
  switch (piece.slot) {
    case ChangeSlot::Uri: return ReadJsonString(cursor, change.uri);
    case ChangeSlot::Version: return ReadPlainUnsigned(cursor, change.version);
    case ChangeSlot::StartLine: return edit != nullptr && ReadPlainUnsigned(cursor, edit->start.line);
    case ChangeSlot::StartCharacter: return edit != nullptr && ReadPlainUnsigned(cursor, edit->start.character);
    case ChangeSlot::EndLine: return edit != nullptr && ReadPlainUnsigned(cursor, edit->end.line);
    case ChangeSlot::EndCharacter: return edit != nullptr && ReadPlainUnsigned(cursor, edit->end.character);
    case ChangeSlot::RangeLength: return ReadPlainUnsigned(cursor, ignored);
    case ChangeSlot::Text: return edit != nullptr && ReadJsonString(cursor, edit->text);
    case ChangeSlot::End: return JsonAtEnd(cursor);
  }
  return false;
}

// The fixed-form reader's place, and the form it learns on the way.
struct FixedReader {
  JsonCursor cursor;
  ChangeNotification& change;
  std::size_t valueEnd = 0;  // where the last value read ends
};

// A value of `slot` (of the edit read last): the bytes since the last
// value, up to the spaces before this one, become a piece of the form.
bool Value(FixedReader& reader, ChangeSlot slot) {
  JsonCursor& cursor = reader.cursor;
  if (slot != ChangeSlot::End) JsonAtEnd(cursor);  // passes the spaces
  std::size_t begin = slot == ChangeSlot::End ? cursor.text.size() : cursor.at;
  ChangeForm& form = reader.change.form;
  ChangeForm::Piece piece{begin - reader.valueEnd, slot, reader.change.edits.size() - 1};
  form.bytes.append(cursor.text.substr(reader.valueEnd, piece.bytes));
  form.pieces.push_back(piece);
  bool read = ReadSlot(cursor, reader.change, piece);
  reader.valueEnd = cursor.at;
  return read;
}

// Passes spaces, then a string whose characters are the bytes of `plain`
// (no quote, no backslash, nothing past ASCII), so that it is that string
// whole: a key, or a value the message must have.
bool PlainString(JsonCursor& cursor, std::string_view plain) {
  if (!JsonNext(cursor, '"')) return false;
  std::string_view text = cursor.text;
  std::size_t end = cursor.at + plain.size();
  if (end >= text.size() || text[end] != '"' || !JsonTextIs(text.substr(cursor.at, plain.size()), plain)) return false;
  cursor.at = end + 1;
  return true;
}

// A key and its colon.
bool Key(FixedReader& reader, std::string_view name) {
  return PlainString(reader.cursor, name) && JsonNext(reader.cursor, ':');
}

bool Next(FixedReader& reader, char expected) { return JsonNext(reader.cursor, expected); }

// Whether the next member is `name`: its key and colon passed, or the
// cursor left where it was.
bool KeyComes(FixedReader& reader, std::string_view name) {
  JsonCursor before = reader.cursor;
  if (Key(reader, name)) return true;
  reader.cursor = before;
  return false;
}

bool FixedPosition(FixedReader& reader, ChangeSlot line, ChangeSlot character) {
  return Next(reader, '{') && Key(reader, "line") && Value(reader, line) && Next(reader, ',') &&
         Key(reader, "character") && Value(reader, character) && Next(reader, '}');
}

// {"range": {"start": P, "end": P}, "rangeLength": N, "text": T}, the
// length (which the protocol keeps for older clients) left out or not,
// or {"text": T} alone.
bool FixedEdit(FixedReader& reader) {
  if (!Next(reader, '{')) return false;
  bool whole = !KeyComes(reader, "range");
  reader.change.edits.back().whole = whole;
  if (!whole) {
    if (!Next(reader, '{') || !Key(reader, "start") ||
        !FixedPosition(reader, ChangeSlot::StartLine, ChangeSlot::StartCharacter) || !Next(reader, ',') ||
        !Key(reader, "end") || !FixedPosition(reader, ChangeSlot::EndLine, ChangeSlot::EndCharacter) ||
        !Next(reader, '}') || !Next(reader, ',')) {
      return false;
    }
    if (KeyComes(reader, "rangeLength") && (!Value(reader, ChangeSlot::RangeLength) || !Next(reader, ','))) {
      return false;
    }
  }
  return Key(reader, "text") && Value(reader, ChangeSlot::Text) && Next(reader, '}');
}

bool FixedEdits(FixedReader& reader) {
  if (!Next(reader, '[')) return false;
  if (Next(reader, ']')) return true;
  do {
    reader.change.edits.emplace_back();
    if (!FixedEdit(reader)) return false;
  } while (Next(reader, ','));
  return Next(reader, ']');
}

// {"uri": U, "version": V}, the version left out or not.
bool FixedTextDocument(FixedReader& reader) {
  if (!Next(reader, '{') || !Key(reader, "uri") || !Value(reader, ChangeSlot::Uri)) return false;
  reader.change.versioned = Next(reader, ',');
  if (reader.change.versioned && (!Key(reader, "version") || !Value(reader, ChangeSlot::Version))) return false;
  return Next(reader, '}');
}

bool ReadFixedForm(FixedReader& reader) {
  return Next(reader, '{') && Key(reader, "jsonrpc") && PlainString(reader.cursor, "2.0") && Next(reader, ',') &&
         Key(reader, "method") && PlainString(reader.cursor, "textDocument/didChange") && Next(reader, ',') &&
         Key(reader, "params") && Next(reader, '{') && Key(reader, "textDocument") && FixedTextDocument(reader) &&
         Next(reader, ',') && Key(reader, "contentChanges") && FixedEdits(reader) && Next(reader, '}') &&
         Next(reader, '}') && Value(reader, ChangeSlot::End);
}

}  // namespace

bool ReadFixedFormChange(std::string_view text, ChangeNotification& change) {
  change.edits.clear();
  ChangeForm& form = change.form;
  form.bytes.clear();
  form.pieces.clear();
  FixedReader reader{JsonCursor{text}, change};
  if (!ReadFixedForm(reader)) {
    form.pieces.clear();
    return false;
  }
  form.versioned = change.versioned;
  form.wholeEdits.clear();
  for (const ChangeEdit& edit : change.edits) form.wholeEdits.push_back(edit.whole);
  return true;
}

bool ReadInLearnedForm(std::string_view text, ChangeNotification& change) {
  const ChangeForm& form = change.form;
  if (form.pieces.empty()) return false;
  change.edits.clear();
  change.edits.resize(form.wholeEdits.size());
  for (std::size_t i = 0; i < change.edits.size(); ++i) change.edits[i].whole = form.wholeEdits[i];
  change.versioned = form.versioned;
  JsonCursor cursor{text};
  std::string_view bytes = form.bytes;
  for (const ChangeForm::Piece& piece : form.pieces) {
    if (text.size() - cursor.at < piece.bytes || std::memcmp(text.data() + cursor.at, bytes.data(), piece.bytes) != 0) {
      return false;
    }
    cursor.at += piece.bytes;
    bytes.remove_prefix(piece.bytes);
    if (!ReadSlot(cursor, change, piece)) return false;
  }
  return true;
}
