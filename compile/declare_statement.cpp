// NAME [<LO,HI>] [:= TEXT]  or the weight-range line  <LO,HI> [:= TEXT]
#include <cstdlib>

#include "base/messages.h"
#include "base/tables.h"
#include "compile/line_compilers.h"
#include "text/text_helpers.h"

namespace {

// LO , HI > ...   (the text after '<'). A bound that cannot be read is 0.
// Spaces may stand before a number but not after it.
void ParseInterval(std::string_view text, std::int16_t& lowerBound, std::int16_t& upperBound) {
  std::string_view rest;
  if (!SplitAt(">", text, text, rest)) {
    ReportError({msg::kMissingIntervalBracket});
    return;
  }
  std::string_view loText;
  std::string_view hiText;
  if (!SplitAt(",", text, loText, hiText)) {
    ReportError({msg::kMissingIntervalComma});
    return;
  }
  if (!ParseInteger(loText, lowerBound)) {
    ReportError({msg::kBadMinimum});
    return;
  }
  if (!ParseInteger(hiText, upperBound)) ReportError({msg::kBadMaximum});
}

// A line without a name sets the weight range, once, from |HI| kept in
// 8 bits. Its slot is given back either way.
void SetWeightRange(const Statement& slot) {
  if (slot.upperBound == 0 || compileState.maxWeight != 0) {
    ReportError({msg::kMissingName});
  } else {
    compileState.maxWeight = static_cast<std::uint8_t>(std::abs(slot.upperBound) & 0xFF);
  }
  --compileState.statementCount;
}

}  // namespace

void DeclareStatement(std::string_view text) {
  ++compileState.statementCount;
  if (compileState.statementCount > kMaxStatements) {
    ReportError({msg::kTooManyStatements});
    return;
  }
  Statement& s = statementTable[compileState.statementCount];
  // The name and text of the slot are left as they are: both are set below.
  s.firstRule = s.concludingRules = s.group = s.lowerBound = s.upperBound = 0;
  s.isGoal = true;
  s.lastRule = 0;

  std::string_view displayText;
  bool hasText = SplitAt(":=", text, text, displayText);
  if (hasText) s.text = displayText;
  std::string_view intervalText;
  // An interval error does not stop the name from being checked as well.
  if (SplitAt("<", text, text, intervalText)) ParseInterval(intervalText, s.lowerBound, s.upperBound);
  Text written(text);  // keeps its letter case, for the display text
  RemoveSpaces(written);
  Text nameText = written;
  NormalizeName(nameText);
  if (compileState.errorFlag) return;

  if (written.Empty()) {
    SetWeightRange(s);
    return;
  }
  NameText name(nameText);
  if (std::uint8_t earlier = StatementNamed(name)) {
    ReportError({msg::kDuplicateName});
    NoteClash(earlier);
    if (nameObserver != nullptr) nameObserver->declared(text, 0);
    return;
  }
  NameStatement(compileState.statementCount, name);
  declarationTable[compileState.statementCount] = {compileState.lineNumber, TrimSpaces(text)};
  if (nameObserver != nullptr) nameObserver->declared(text, compileState.statementCount);
  if (!hasText) s.text = written;
}
