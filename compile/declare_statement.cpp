// NAME [<LO,HI>] [:= TEXT]  or the weight-range line  <LO,HI> [:= TEXT]
#include <cstdlib>

#include "base/hints.h"
#include "base/knowledge_base.h"
#include "base/lookups.h"
#include "base/messages.h"
#include "base/name_index.h"
#include "base/reports.h"
#include "compile/line_compilers.h"
#include "text/language_rules.h"
#include "text/name_key.h"
#include "text/text_helpers.h"

namespace {

// LO , HI > ...   (the text after '<'). A bound that cannot be read is 0.
// Spaces may stand before a number but not after it.
void ParseInterval(CompileState& state, std::string_view text, std::int16_t& lowerBound,
                   std::int16_t& upperBound) {
  std::string_view rest;
  if (!SplitAt(">", text, text, rest)) {
    ReportError(state, MessageId::MissingIntervalBracket, {msg::kMissingIntervalBracket});
    return;
  }
  std::string_view loText;
  std::string_view hiText;
  if (!SplitAt(",", text, loText, hiText)) {
    ReportError(state, MessageId::MissingIntervalComma, {msg::kMissingIntervalComma});
    return;
  }
  if (!ParseInteger(loText, lowerBound)) {
    ReportError(state, MessageId::BadMinimum, {msg::kBadMinimum});
    return;
  }
  if (!ParseInteger(hiText, upperBound)) ReportError(state, MessageId::BadMaximum, {msg::kBadMaximum});
}

// A line without a name sets the weight range, once, from |HI| kept in
// 8 bits.
void SetWeightRange(KnowledgeBase& base, CompileState& state, const Statement& line) {
  if (line.upperBound == 0 || base.maxWeight != 0) {
    ReportError(state, MessageId::MissingName, {msg::kMissingName});
  } else {
    base.maxWeight = static_cast<std::uint8_t>(std::abs(line.upperBound) & 0xFF);
  }
}

// Tells the observer of the declaration's name and its slot (0: refused).
void ObserveDeclaration(CompileState& state, std::string_view name, std::uint8_t number) {
  const CompileObserver& observer = state.observer;
  if (observer.named != nullptr) observer.named(observer.context, {name, number, NameRole::Declaration, false});
}

}  // namespace

// The weight-range line has the shape of a declaration without a name: it
// fills the next slot as a declaration does, but never takes it.
void DeclareStatement(KnowledgeBase& base, CompileState& state, std::string_view text) {
  // A full table refuses the weight-range line too.
  if (base.statementCount == kMaxStatements) {
    ReportError(state, MessageId::TooManyStatements, {msg::kTooManyStatements});
    return;
  }
  // Filled in the next free slot, which the count takes only once the line
  // declares a statement. Its name and text are set below.
  std::uint8_t number = base.statementCount + 1;
  Statement& s = base.statements[number];
  s.firstRule = s.concludingRules = s.group = s.lowerBound = s.upperBound = 0;
  s.isGoal = true;

  std::string_view displayText;
  bool hasText = SplitAt(":=", text, text, displayText);
  if (hasText) s.text.Assign(displayText);
  std::string_view intervalText;
  // An interval error does not stop the name from being checked as well.
  if (SplitAt("<", text, text, intervalText)) ParseInterval(state, intervalText, s.lowerBound, s.upperBound);
  Text written(text);  // keeps its letter case, for the display text
  RemoveSpaces(written);
  // The key alone is made on the way to a name declared; the whole normal
  // form only for the message about a bad character.
  NameText key;
  if (!NameKeyOf(written, key)) {
    Text nameText = written;
    NormalizeName(state, nameText);
  }
  if (state.errorFlag) return;

  if (written.Empty()) {
    SetWeightRange(base, state, s);
    return;
  }
  s.name = key;
  if (std::uint8_t earlier = StatementNamed(base, state.names, s.name)) {
    ReportErrorAbout(state, MessageId::DuplicateName, text, {msg::kDuplicateName});
    NoteClash(base, state, earlier);
    ObserveDeclaration(state, text, 0);
    return;
  }
  if (!hasText) s.text.Assign(written);
  base.statementCount = number;
  IndexStatementName(base, state.names, number);
  RecordDeclaration(state, number, TrimSpaces(text));
  ObserveDeclaration(state, text, number);
}
