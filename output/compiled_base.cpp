// The compiled base, line by line (each ended by CR LF):
//   5 empty lines; " maxWeight "; "S"; " statementCount ", " ruleCount ",
//   " goalCount "; the statements' texts; three lines per rule
//   (" context ", " p1  p2  p3  p4 ", " conclusion  weight  nextRule ");
//   five numbers per statement (firstRule, concludingRules, group, lower
//   and upper bound); one line " i " per goal; " 0 ".
//
// The layout is written once, for two writers: the LineBuffer, which
// checks its room at every piece (FormatCompiledBase, the reference), and
// a cursor that writes the bytes beside the texts straight into storage
// known to hold those of the largest base, with nothing checked
// (FormatCompiledBaseInPieces, which kbc writes its bases by).
#include "output/compiled_base.h"

#include <charconv>

namespace {

// Writes where `at` points, into storage with room for a whole base's
// bytes beside its texts.
struct Cursor {
  char* at;
};

// Every number of a base is 16 bits at most, " -32768 " at its longest,
// and each piece stays within the room kLargestBase gives it: the
// table's four bytes of a short number and its spaces take six.
static_assert(sizeof(Statement::firstRule) == 2 && sizeof(Rule::weight) == 2 && sizeof(StatementRef) == 2 &&
                  sizeof(KnowledgeBase::ruleCount) == 2,
              "the numbers of a base are 16 bits");

// A number of four digits or more; apart, so that the short ones need no
// call.
[[gnu::noinline]] void PutLargeNumber(Cursor& out, long value) {
  char* start = out.at;
  start[0] = ' ';
  char* end = std::to_chars(start + 1, start + base_size::kLongestNumber - 1, value).ptr;
  *end = ' ';
  out.at = end + 1;
}

inline void PutNumber(Cursor& out, long value) {
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  if (magnitude >= kSmallNumbers) {
    PutLargeNumber(out, value);
    return;
  }
  out.at = WriteSmallNumber(out.at, value < 0, magnitude);
}

void Put(Cursor& out, std::string_view text) {
  if (!text.empty()) std::memcpy(out.at, text.data(), text.size());
  out.at += text.size();
}

void PutLineEnd(Cursor& out) {
  out.at[0] = '\r';
  out.at[1] = '\n';
  out.at += 2;
}

template <typename Out>
void PutNumberLine(Out& out, long value) {
  PutNumber(out, value);
  PutLineEnd(out);
}

template <typename Out>
void PutHeader(const KnowledgeBase& base, Out& out) {
  for (int i = 0; i < 5; ++i) PutLineEnd(out);
  PutNumberLine(out, base.maxWeight);
  Put(out, "S");
  PutLineEnd(out);
  PutNumberLine(out, base.statementCount);
  PutNumberLine(out, base.ruleCount);
  PutNumberLine(out, CountGoals(base));
}

template <typename Out>
void PutTexts(const KnowledgeBase& base, Out& out) {
  for (int i = 1; i <= base.statementCount; ++i) {
    Put(out, base.statements[i].text);
    PutLineEnd(out);
  }
}

template <typename Out>
void PutRules(const KnowledgeBase& base, Out& out) {
  for (int i = 1; i <= base.ruleCount; ++i) {
    const Rule& rule = base.rules[i];
    PutNumberLine(out, rule.context);
    for (StatementRef premise : rule.premises) PutNumber(out, premise);
    PutLineEnd(out);
    PutNumber(out, rule.conclusion);
    PutNumber(out, rule.weight);
    PutNumberLine(out, rule.nextRule);
  }
}

template <typename Out>
void PutStatementNumbers(const KnowledgeBase& base, Out& out) {
  for (int i = 1; i <= base.statementCount; ++i) {
    const Statement& s = base.statements[i];
    PutNumber(out, s.firstRule);
    PutNumber(out, s.concludingRules);
    PutNumber(out, s.group);
    PutNumber(out, s.lowerBound);
    PutNumberLine(out, s.upperBound);
  }
}

template <typename Out>
void PutGoals(const KnowledgeBase& base, Out& out) {
  for (int i = 1; i <= base.statementCount; ++i) {
    if (base.statements[i].isGoal) PutNumberLine(out, i);
  }
  PutNumberLine(out, 0);
}

template <typename Out>
void PutBase(const KnowledgeBase& base, Out& out) {
  PutHeader(base, out);
  PutTexts(base, out);
  PutRules(base, out);
  PutStatementNumbers(base, out);
  PutGoals(base, out);
}

}  // namespace

void FormatCompiledBase(const KnowledgeBase& base, LineBuffer& out) { PutBase(base, out); }

std::size_t FormatCompiledBaseInPieces(const KnowledgeBase& base, LineBuffer& out,
                                       std::string_view (&pieces)[kCompiledBasePieces]) {
  std::size_t start = out.length;
  if (out.storage.size() - out.length < kLargestBase - base_size::kTexts) {
    FormatCompiledBase(base, out);
    pieces[0] = {out.storage.data() + start, out.length - start};
    return 1;
  }
  // PutBase's order, with the texts left where they are.
  Cursor cursor{out.storage.data() + start};
  PutHeader(base, cursor);
  const char* afterHeader = cursor.at;
  std::size_t count = 0;
  pieces[count++] = {out.storage.data() + start, afterHeader};
  for (int i = 1; i <= base.statementCount; ++i) {
    pieces[count++] = base.statements[i].text;
    pieces[count++] = "\r\n";
  }
  PutRules(base, cursor);
  PutStatementNumbers(base, cursor);
  PutGoals(base, cursor);
  pieces[count++] = {afterHeader, cursor.at};
  out.length = static_cast<std::size_t>(cursor.at - out.storage.data());
  return count;
}
