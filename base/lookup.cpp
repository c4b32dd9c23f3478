// Statement names: their normal form and the two lookups.
#include <algorithm>
#include <array>

#include "base/messages.h"
#include "base/tables.h"
#include "text/text_helpers.h"

namespace {

// For each byte, the character it stands for in a normal name: digits and
// upper-case letters as they are, lower-case letters raised; kDropped for
// the space, which a name leaves out; 0 for a byte that no name may hold.
constexpr char kDropped = 1;

constexpr std::array<char, 256> MakeNameCharacters() {
  std::array<char, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<char>(c - 'a' + 'A');
  table[' '] = kDropped;
  return table;
}
constexpr std::array<char, 256> kNameCharacters = MakeNameCharacters();

// The normal form of `text` (cut to a text's capacity, as a copy of it
// would be): spaces dropped, letters upper-cased. `valid` is false at the
// first byte that no name may hold; the name then stands as it was at
// that byte: spaces removed, what came before upper-cased, the rest as
// written.
Text Normalized(std::string_view text, bool& valid) {
  text = text.substr(0, Text::kCapacity);
  char normal[Text::kCapacity];
  std::size_t length = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    char upper = kNameCharacters[static_cast<unsigned char>(text[i])];
    if (upper == 0) break;
    normal[length] = upper;
    length += upper != kDropped;
  }
  valid = i == text.size();
  for (; i < text.size(); ++i) {
    if (text[i] != ' ') normal[length++] = text[i];
  }
  return Text(std::string_view(normal, length));
}

// A name's key: the first 10 characters of its normal form.
NameText KeyOf(const Text& normal) { return NameText(normal.View().substr(0, NameText::kCapacity)); }

// Reports the name as it stood at its bad character.
void ReportBadCharacter(CompileState& state, const Text& name) { ReportError(state, {msg::kUnknownCharacter, name}); }

}  // namespace

bool NormalFormOf(std::string_view text, Text& normal) {
  bool valid;
  normal = Normalized(text, valid);
  return valid;
}

bool NameKeyOf(std::string_view text, NameText& key) {
  bool valid;
  key = KeyOf(Normalized(text, valid));
  return valid;
}

bool IsNameCharacter(char c) { return kNameCharacters[static_cast<unsigned char>(c)] > kDropped; }

void NormalizeName(CompileState& state, Text& text) {
  bool valid;
  text = Normalized(text, valid);
  if (!valid) ReportBadCharacter(state, text);
}

namespace {

std::uint8_t LookUp(const KnowledgeBase& base, CompileState& state, std::string_view text) {
  bool valid;
  Text normal = Normalized(text, valid);
  if (!valid) ReportBadCharacter(state, normal);
  if (state.errorFlag) return 0;
  NameText key = KeyOf(normal);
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
