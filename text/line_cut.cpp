/*
 * Records, piece by piece, what was cut off a line, then decides whether that loss matters. The
 * flags carry over from piece to piece, so a cut that spans several reads is judged as one.
 */
#include "text/line_cut.h"

#include <algorithm>
#include <cstring>

void TakeCutBytes(LineCut& cut, std::string_view bytes) {
  if (bytes.empty()) return;
  // ClearLineCut resets only the length, so the first piece clears what the previous line left.
  if (cut.length == 0) {
    cut.commentReached = cut.spaceBeforeComment = cut.codeBeforeComment = false;
    cut.shownLength = 0;
  }
  cut.length += bytes.size();
  // With 50 bytes kept, a piece of 20 adds 10; later ones add none.
  std::size_t shown = std::min(bytes.size(), LineCut::kShown - cut.shownLength);
  std::memcpy(cut.shown + cut.shownLength, bytes.data(), shown);
  cut.shownLength = static_cast<std::uint8_t>(cut.shownLength + shown);
  // Settled at the first ';' or the first byte of code: a line of a
  // gigabyte is looked at no further.
  for (char c : bytes) {
    if (cut.commentReached || cut.codeBeforeComment) return;
    if (c == ';') {
      cut.commentReached = true;
    } else if (c == ' ') {
      cut.spaceBeforeComment = true;
    } else {
      cut.codeBeforeComment = true;
    }
  }
}

bool CutChangesLine(std::string_view kept, const LineCut& cut) {
  if (cut.length == 0 || kept.find(';') != std::string_view::npos) return false;
  if (cut.codeBeforeComment) return true;
  return cut.spaceBeforeComment && kept.find(":=") != std::string_view::npos;
}
