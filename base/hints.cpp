// Notes for the two commonest mistakes with names: a second declaration
// of a name whose key (its first 10 characters) is taken, and a misspelt name.
// Each points, by its location, at the declaration the user most likely
// has in mind.
#include "base/hints.h"

#include <algorithm>
#include <array>

#include "base/messages.h"
#include "base/reports.h"

namespace {

// The edit distance of two names, counting an insertion, a deletion, a
// change or a swap of two neighbouring characters as one edit each (the
// optimal string alignment distance: no character is edited twice).
std::size_t EditDistance(std::string_view a, std::string_view b) {
  constexpr std::size_t kLongest = NameText::kCapacity;
  std::array<std::array<std::size_t, kLongest + 1>, kLongest + 1> d{};
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

void NoteClash(const KnowledgeBase& base, CompileState& state, std::uint8_t earlier) {
  const Declaration& declaration = state.declarations[earlier];
  ReportNote(state, MessageId::NoteClash, declaration.line, earlier,
             {msg::kNotePrefix, msg::kNoteClashPrefix, declaration.writtenName, msg::kNoteClashShared,
              base.statements[earlier].name});
}

void NoteClosestName(const KnowledgeBase& base, CompileState& state, const NameText& key) {
  // Within two edits, but never all of a short name changed.
  std::size_t bound = std::min<std::size_t>(2, key.Length() == 0 ? 0 : key.Length() - 1);
  std::uint8_t closest = 0;
  std::size_t closestDistance = bound + 1;
  for (int i = 1; i <= base.statementCount; ++i) {
    std::size_t distance = EditDistance(key, base.statements[i].name);
    // The earliest declared of equally close names.
    if (distance < closestDistance) {
      closest = static_cast<std::uint8_t>(i);
      closestDistance = distance;
    }
  }
  if (closest == 0) return;
  const Declaration& declaration = state.declarations[closest];
  ReportNote(state, MessageId::NoteClosestName, declaration.line, closest,
             {msg::kNotePrefix, msg::kNoteClosestName, declaration.writtenName});
}
