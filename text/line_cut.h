// What the cut of a long line to its first 255 characters takes away, and
// whether that changes what the line compiles. The reader fills the record
// as it skips the rest of a line; the compiler's note and the language
// server's hint both ask CutChangesLine, so the two always agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct LineCut {
  /// How much of the cut a note shows.
  static constexpr std::size_t kShown = 60;
  /// The bytes cut off the line; 0 for a line kept whole (the other
  /// fields then mean nothing).
  std::uint64_t length = 0;
  /// A ';' among them: what follows it is comment.
  bool commentReached = false;
  /// Before any ';': a space, and a byte other than a space.
  bool spaceBeforeComment = false;
  bool codeBeforeComment = false;
  std::uint8_t shownLength = 0;
  char shown[kShown]{};  // the first bytes cut
};

/// Starts the record of a new line: nothing cut.
inline void ClearLineCut(LineCut& cut) { cut.length = 0; }

/// Adds `bytes`, the next ones cut off the line, to the record.
void TakeCutBytes(LineCut& cut, std::string_view bytes);

/// The first bytes cut, as far as the record keeps them.
inline std::string_view ShownCut(const LineCut& cut) { return {cut.shown, cut.shownLength}; }

/// True when the cut of the line that keeps `kept` could change what it
/// compiles: the kept part holds no ';' and the cut part holds, before its
/// first ';', a byte other than a space, or a space at all when the kept
/// part holds ":=" (a declaration's text keeps its spaces). A cut inside
/// the comment, or of spaces that the line's names and numbers drop,
/// changes nothing. What follows a closing bracket the line compilers
/// ignore, so a cut there is told of too, though it changes nothing.
bool CutChangesLine(std::string_view kept, const LineCut& cut);
