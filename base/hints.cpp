// Notes for the two commonest mistakes with names: a second declaration
// of a name whose key (its first kNameLength characters) is taken, and a
// misspelt name.
// Each points, by its location, at the declaration the user most likely
// has in mind.
#include "base/hints.h"

#include "base/messages.h"
#include "base/reports.h"
#include "text/language_rules.h"

void NoteClash(const KnowledgeBase& base, CompileState& state, std::uint8_t earlier) {
  ReportNote(state, MessageId::NoteClash, state.declarations[earlier].line, earlier,
             {msg::kNotePrefix, msg::kNoteClashPrefix, WrittenName(state, earlier), msg::kNoteClashShared,
              base.statements[earlier].name});
}

void NoteClosestName(const KnowledgeBase& base, CompileState& state, const NameText& key) {
  std::uint8_t closest = 0;
  std::size_t closestDistance = 0;
  for (int i = 1; i <= base.statementCount; ++i) {
    std::size_t distance = NameEditDistance(key, base.statements[i].name);
    if (!IsNearName(distance, key.Length())) continue;
    // The earliest declared of equally close names.
    if (closest == 0 || distance < closestDistance) {
      closest = static_cast<std::uint8_t>(i);
      closestDistance = distance;
    }
  }
  if (closest == 0) return;
  ReportNote(state, MessageId::NoteClosestName, state.declarations[closest].line, closest,
             {msg::kNotePrefix, msg::kNoteClosestName, WrittenName(state, closest)});
}
