// A didChange notification read straight into its edits, without the
// JSON library's values: what a client typing sends for every key, so
// what a burst of changes is made of. Only the plain form is taken here;
// every other message, and every didChange of another form, goes the
// general way (ParseJsonText, then the handler), which gives it the
// same meaning or its error.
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

/// What a didChange notification says. Kept from message to message, so
/// that its room is reused.
struct ChangeNotification {
  std::string uri;
  bool versioned = false;  // the document's version is told
  std::size_t version = 0;
  std::vector<ChangeEdit> edits;
  std::string scratch;  // keys and skipped strings, decoded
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
