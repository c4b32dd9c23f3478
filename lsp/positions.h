// Positions as an editor counts them: lines ended by LF, CR LF or a lone
// CR (the protocol's rule), or by the one line end the client says it
// separates its lines with, and characters in UTF-16 code units (or UTF-8 bytes, where the
// client asks for them). A document is bytes: a byte that is no part of
// a well-formed UTF-8 sequence counts as one code unit.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

enum class PositionEncoding { Utf16, Utf8 };

/// What ends a line of the text the client sends: any of LF, CR LF and a
/// lone CR, as the protocol says; or the one the client told, every other
/// CR and LF being a character of its line.
enum class LineSeparator : unsigned char { Any, Lf, CrLf, Cr };

/// The bytes of a told line end; "" for Any.
std::string_view SeparatorBytes(LineSeparator separator);

struct Position {
  std::size_t line = 0;
  std::size_t character = 0;
};

/// A character of an editor line whose offset is known: the place right
/// after the text an edit put in, where the next one typed goes.
struct KnownPlace {
  std::size_t line = static_cast<std::size_t>(-1);  // none
  std::size_t character = 0;                        // in code units
  std::size_t offset = 0;
};

/// Where each of a document's editor lines starts.
struct LineIndex {
  std::vector<std::size_t> starts;  // never empty: line 0 starts at 0
  std::size_t size = 0;             // the document's length
  LineSeparator separator = LineSeparator::Any;
  KnownPlace known;  // dropped by every change of the document
};

LineIndex IndexLines(std::string_view document, LineSeparator separator = LineSeparator::Any);

/// Brings the index of a document up to date after `removed` bytes at
/// `from` were replaced by `inserted` bytes (`document` is the text after
/// the edit). Whether a line starts at an offset depends on the bytes
/// right before and at it alone, so only the starts around the new bytes
/// are found again; the later ones move by the change in length. It
/// allocates nothing while `index.starts` has room for as many more starts
/// as the new bytes hold CRs and LFs, and two.
void UpdateLineIndex(LineIndex& index, std::string_view document, std::size_t from, std::size_t removed,
                     std::size_t inserted);

/// The offset where the editor line's characters end (its line end, if
/// any, comes after it). A line past the last is the document's end.
std::size_t LineContentEnd(std::string_view document, const LineIndex& index, std::size_t line);

/// The editor line that holds the byte at `offset`.
std::size_t LineOf(const LineIndex& index, std::size_t offset);

/// The position of byte `offset`; inside a character, the position after it.
Position PositionOf(std::string_view document, const LineIndex& index, std::size_t offset,
                    PositionEncoding encoding);

/// The offset of `position`, kept within its line; a line past the last
/// is the document's end. The line's characters are walked from its
/// start, or from the known place when the position is at or after it.
/// `character`, when given, is set to the character the offset stands at
/// (the position's, unless the line is shorter or the position lies
/// inside a character), or to -1 for a line past the last.
std::size_t OffsetOf(std::string_view document, const LineIndex& index, Position position,
                     PositionEncoding encoding, std::size_t* character = nullptr);

/// After `inserted` was put in at `offset`, where OffsetOf found the
/// `character` of `line`, and the index was brought up to date: the place
/// after the inserted text becomes the known place. Nothing is known for
/// a text that is empty or holds a line end or a byte of no well-formed
/// UTF-8 sequence, which could join with the bytes around it.
void KnowPlaceAfterInsert(LineIndex& index, std::size_t line, std::size_t character, std::size_t offset,
                          std::string_view inserted, PositionEncoding encoding);
