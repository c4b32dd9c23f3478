// Statement names looked up: checked, normalized, found or reported.
#include "base/lookups.h"

#include "base/hints.h"
#include "base/messages.h"
#include "base/reports.h"
#include "text/language_rules.h"
#include "text/text_helpers.h"

namespace {

// Reports the name as it stood at its bad character.
void ReportBadCharacter(CompileState& state, const Text& name) { ReportError(state, {msg::kUnknownCharacter, name}); }

}  // namespace

void NormalizeName(CompileState& state, Text& text) {
  // The form is made whole before it replaces the text.
  if (!NormalFormOf(text, text)) ReportBadCharacter(state, text);
}

namespace {

std::uint8_t LookUp(const KnowledgeBase& base, CompileState& state, std::string_view text) {
  Text normal;
  if (!NormalFormOf(text, normal)) ReportBadCharacter(state, normal);
  if (state.errorFlag) return 0;
  NameText key(NormalNameKey(normal));
  if (std::uint8_t found = StatementNamed(base, state.names, key)) return found;
  // The message names the reference in full, not cut to a name's length.
  ReportError(state, {msg::kStatementPrefix, normal, msg::kNotDeclaredSuffix});
  NoteClosestName(base, state, key);
  return 0;
}

}  // namespace

std::uint8_t FindStatement(const KnowledgeBase& base, CompileState& state, std::string_view text) {
  std::uint8_t found = LookUp(base, state, text);
  if (state.observer.lookedUp != nullptr) state.observer.lookedUp(state.observer.context, text, found);
  return found;
}

StatementRef ResolveReference(KnowledgeBase& base, CompileState& state, std::string_view text) {
  std::string_view dropped;  // what stood before the '-' is not checked
  bool negated = SplitAt("-", text, dropped, text);
  std::uint8_t found = FindStatement(base, state, text);
  if (state.errorFlag) return 0;
  base.statements[found].isGoal = false;
  return static_cast<StatementRef>(negated ? -found : found);
}
