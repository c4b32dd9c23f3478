// A didChange notification read straight into its edits, without the
// JSON library's values: what a client typing sends for every key, so
// what a burst of changes is made of. Only the plain form is taken here;
// every other message, and every didChange of another form, goes the
// general way (ParseJsonText, then the handler), which gives it the
// same meaning or its error. The form nearly every client sends, each
// member where the protocol lists it, is read first by a reader that
// knows where each member stands (ReadFixedFormChange); the one that
// takes them in any order (ReadChangeNotification) is its reference.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/positions.h"

/// One item of contentChanges: the characters between two positions, or
/// the whole text, replaced by `text`.
struct ChangeEdit {
  bool whole = false;
  Position start;
  Position end;
  std::string text;
};

/// Where a value of a didChange stands in the notification.
enum class ChangeSlot : unsigned char {
  Uri, Version, StartLine, StartCharacter, EndLine, EndCharacter, RangeLength, Text, End
};

/// The last didChange ReadFixedFormChange read, as its bytes around its
/// values: a client sends every change of a burst alike, so the next is
/// read by comparing those bytes and reading its values alone
/// (ReadInLearnedForm).
struct ChangeForm {
  /// `bytes` bytes of the form, then the value of `slot` (of edit `edit`).
  struct Piece {
    std::size_t bytes;
    ChangeSlot slot;
    std::size_t edit;
  };
  std::string bytes;          // every piece's bytes, one after another
  std::vector<Piece> pieces;  // none: no form learned; the last is End's
  bool versioned = false;
  std::vector<bool> wholeEdits;  // each edit's `whole`
};

/// What a didChange notification says. Kept from message to message, so
/// that its room is reused.
struct ChangeNotification {
  std::string uri;
  bool versioned = false;  // the document's version is told
  std::size_t version = 0;
  std::vector<ChangeEdit> edits;
  std::string scratch;  // keys and skipped strings, decoded
  ChangeForm form;      // of the last message ReadFixedFormChange read
};

/// Reads `text` when it is a JSON text that ParseJsonText would accept,
/// a JSON-RPC 2.0 notification (no id) of textDocument/didChange whose
/// params hold textDocument (uri, and version if any, an integer from 0
/// to 2^32 - 1 written with digits alone) and contentChanges, each item
/// with a string text and, if any, a range whose positions' numbers are
/// such integers. Members in any order; others are checked and skipped.
/// False for anything else (another form, a key of these given twice, a
/// malformed text, a byte-order mark, nesting left to the library), with
/// `change` undefined: the message then goes the general way.
bool ReadChangeNotification(std::string_view text, ChangeNotification& change);

/// The same for the one form most clients send: the members in the
/// order the protocol lists them (jsonrpc, method, params; textDocument,
/// contentChanges; uri, version; range, rangeLength, text; start, end;
/// line, character), none other, no key or fixed value with an escape,
/// version and rangeLength left out or not, each number as
/// ReadChangeNotification takes it. What it reads, ReadChangeNotification
/// reads the same; false for anything else, with `change` undefined. The
/// message's form is learned (`change.form`), or none when it is false.
bool ReadFixedFormChange(std::string_view text, ChangeNotification& change);

/// The same for a message of the form learned last: its bytes around its
/// values those of the form, each value read as ReadFixedFormChange reads
/// it. What it reads, ReadFixedFormChange reads the same; false for any
/// other message, with `change` (but its form) undefined.
bool ReadInLearnedForm(std::string_view text, ChangeNotification& change);
