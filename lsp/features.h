// The answers of the server, each from an open document and the request's
// parameters, already checked for their shape. Each returns the result of
// the request as the protocol defines it.
#pragma once

#include <string>

#include "lsp/document.h"

/// The diagnostics of the document: the compiler's error and warnings,
/// then the hints no compiler message gives. The same text gives the
/// same diagnostics every time. Of more than kMostDiagnostics, the first
/// are given and one more, on the last of them, tells how many are not.
Json Diagnostics(const OpenDocument& document);

/// The hints alone, with the byte range each stands on.
struct Hint {
  ByteRange range;
  std::string text;
  bool lfWithoutCr = false;  // the LF of `range` ends no line for the compiler
};
/// Of each kind at most kMostDiagnostics; `leftOut` counts the others.
std::vector<Hint> Hints(const OpenDocument& document, std::size_t& leftOut);
std::vector<Hint> Hints(const OpenDocument& document);

Json Hover(const OpenDocument& document, std::size_t offset);
Json Definition(const OpenDocument& document, std::size_t offset);
Json References(const OpenDocument& document, std::size_t offset, bool includeDeclaration);
Json DocumentHighlight(const OpenDocument& document, std::size_t offset);
/// DocumentSymbol[] with a group's members as its children, or for a
/// client that cannot show them so, SymbolInformation[].
Json DocumentSymbols(const OpenDocument& document, bool hierarchical);
Json Completion(const OpenDocument& document, std::size_t offset);
Json CodeActions(const OpenDocument& document, ByteRange range);

/// A rename's answer: the workspace edit (a prepared rename's: the range
/// and the placeholder), or why it is refused.
struct RenameAnswer {
  bool refused = false;
  std::string reason;
  Json edit;
};
/// Where a rename at `offset` would start: the name's range and the name
/// as written; null where no name stands; or why no rename can be made
/// there, whatever the new name.
RenameAnswer PrepareRename(const OpenDocument& document, std::size_t offset);
RenameAnswer Rename(const OpenDocument& document, std::size_t offset, std::string_view newName);
