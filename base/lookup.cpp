// Statement names looked up: checked, normalized, found or reported.
#include "base/lookups.h"

#include "base/hints.h"
#include "base/messages.h"
#include "base/reports.h"
#include "text/language_rules.h"
#include "text/name_key.h"
#include "text/text_helpers.h"

namespace {

// Reports the name as it stood at its bad character.
// `piece` is the name's place in the line being compiled, where known.
void ReportBadCharacter(CompileState& state, std::string_view piece, const Text& name) {
  ReportErrorAbout(state, MessageId::UnknownCharacter, piece, {msg::kUnknownCharacter, name});
}

}  // namespace

void NormalizeName(CompileState& state, Text& text) {
  // The form is made whole before it replaces the text.
  if (!NormalFormOf(text, text)) ReportBadCharacter(state, {}, text);
}

namespace {

// The name's whole normal form, for a message about it.
Text NormalFormForMessage(std::string_view text) {
  Text normal;
  NormalFormOf(text, normal);
  return normal;
}

// The reports of a lookup, apart from it, so that the way of a name found
// holds no line's room for the normal form and saves no registers for it.
[[gnu::noinline]] void ReportBadName(CompileState& state, std::string_view text) {
  ReportBadCharacter(state, text, NormalFormForMessage(text));
}

[[gnu::noinline]] void ReportNotDeclared(const KnowledgeBase& base, CompileState& state, std::string_view text,
                                         const NameText& key) {
  // The message names the reference in full, not cut to a name's length.
  ReportErrorAbout(state, MessageId::NotDeclared, text,
                   {msg::kStatementPrefix, NormalFormForMessage(text), msg::kNotDeclaredSuffix});
  NoteClosestName(base, state, key);
}

// Only the key is made on the way to a statement found, where it did not
// come with the name; the whole normal form, whose text is a line's 255
// bytes, only for a message.
std::uint8_t LookUp(const KnowledgeBase& base, CompileState& state, std::string_view text,
                    const NameText* knownKey) {
  NameText madeKey;
  if (knownKey == nullptr && !NameKeyOf(text, madeKey)) ReportBadName(state, text);
  if (state.errorFlag) return 0;
  const NameText& key = knownKey != nullptr ? *knownKey : madeKey;
  if (std::uint8_t found = StatementNamed(base, state.names, key)) return found;
  ReportNotDeclared(base, state, text, key);
  return 0;
}

}  // namespace

namespace {

std::uint8_t FindAndObserve(const KnowledgeBase& base, CompileState& state, std::string_view text, NameRole role,
                            bool negated, const NameText* knownKey = nullptr) {
  std::uint8_t found = LookUp(base, state, text, knownKey);
  const CompileObserver& observer = state.observer;
  if (observer.named != nullptr) observer.named(observer.context, {text, found, role, negated});
  return found;
}

}  // namespace

std::uint8_t FindStatement(const KnowledgeBase& base, CompileState& state, std::string_view text, NameRole role) {
  return FindAndObserve(base, state, text, role, false);
}

StatementRef ResolveReference(KnowledgeBase& base, CompileState& state, std::string_view text, NameRole role) {
  // The first '-' negates the reference and drops what stands before it.
  // It is found without a search where it leads the reference, or where
  // the reference is one word, which holds none: the word's key is then
  // the name's.
  std::string_view name = text;
  bool negated = false;
  NameText key;
  const NameText* knownKey = nullptr;
  std::size_t first = text.find_first_not_of(' ');
  if (first != std::string_view::npos && text[first] == '-') {
    negated = true;
    name = text.substr(first + 1);
  } else if (NameKeyOfOneWord(text, key)) {
    knownKey = &key;
  } else {
    std::string_view dropped;  // what stood before the '-' is not checked
    negated = SplitAt("-", text, dropped, name);
  }
  std::uint8_t found = FindAndObserve(base, state, name, role, negated, knownKey);
  if (state.errorFlag) return 0;
  base.statements[found].isGoal = false;
  return static_cast<StatementRef>(negated ? -found : found);
}
