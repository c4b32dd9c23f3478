// Statement names: their normal form and the two lookups.
#include "base/messages.h"
#include "base/tables.h"
#include "text/text_helpers.h"

namespace {

bool IsNameCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void NormalizeName(Text& text) {
  RemoveSpaces(text);
  for (std::size_t i = 0; i < text.Length(); ++i) {
    if (!IsNameCharacter(text[i])) {
      // The name is shown as it stands: upper-cased up to here, the rest as written.
      ReportError({msg::kUnknownCharacter, text});
      return;
    }
    text[i] = ToUpper(text[i]);
  }
}

std::uint8_t FindStatement(Text text) {
  NormalizeName(text);
  if (compileState.errorFlag) return 0;
  // The key is the first 10 characters, a name's length.
  if (std::uint8_t found = StatementNamed(NameText(text))) return found;
  // The message names the reference in full, not cut to a name's length.
  ReportError({msg::kStatementPrefix, text, msg::kNotDeclaredSuffix});
  return 0;
}

StatementRef ResolveReference(Text text) {
  Text dropped;  // what stood before the '-' is not checked
  bool negated = SplitAt("-", text, dropped, text);
  std::uint8_t found = FindStatement(text);
  if (compileState.errorFlag) return 0;
  statementTable[found].isGoal = false;
  return static_cast<StatementRef>(negated ? -found : found);
}
