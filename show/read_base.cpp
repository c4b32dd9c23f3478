#include "show/read_base.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/knowledge_base.h"
#include "show/declaration_line.h"
#include "show/name_layout.h"
#include "show/pieces.h"
#include "show/show_messages.h"

namespace {

// The base, line by line: each ends with CR LF (an LF alone belongs to a
// text, where it may stand).
struct Lines {
  std::string_view rest;
  std::uint64_t number = 0;  // of the line last taken
};

bool NextLine(Lines& lines, std::string_view& line) {
  ++lines.number;
  std::size_t end = lines.rest.find("\r\n");
  if (end == std::string_view::npos) return false;
  line = lines.rest.substr(0, end);
  lines.rest.remove_prefix(end + 2);
  return true;
}

// The reading of one base: where it stands, and the first problem.
struct Reading {
  Lines lines;
  KnowledgeBase& base;
  BaseProblem& problem;
};

// The problem is at line `line`: `expected`, with `detail` after it.
bool FailAt(Reading& reading, std::uint64_t line, std::string_view expected, std::string_view detail = {}) {
  reading.problem.line = line;
  reading.problem.expected = std::string(expected) + std::string(detail);
  return false;
}

// The problem is at the line last taken.
bool Fail(Reading& reading, std::string_view expected, std::string_view detail = {}) {
  return FailAt(reading, reading.lines.number, expected, detail);
}

// The numbers of a line as kbc writes them: each between two spaces of its
// own, decimal, no leading zero, a '-' only where `signedValues` allows.
template <std::size_t Count>
bool ParseNumbers(std::string_view line, bool signedValues, std::array<long, Count>& values) {
  for (long& value : values) {
    if (line.empty() || line.front() != ' ') return false;
    line.remove_prefix(1);
    bool negative = signedValues && !line.empty() && line.front() == '-';
    if (negative) line.remove_prefix(1);
    std::size_t digits = 0;
    long magnitude = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9' && digits < 6) {
      magnitude = magnitude * 10 + (line[digits] - '0');
      ++digits;
    }
    if (digits == 0 || (digits > 1 && line[0] == '0') || (negative && magnitude == 0)) return false;
    line.remove_prefix(digits);
    if (line.empty() || line.front() != ' ') return false;
    line.remove_prefix(1);
    value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int16_t>::max() || value < std::numeric_limits<std::int16_t>::min()) {
      return false;
    }
  }
  return line.empty();
}

// One line of numbers; fails with `expected` unless it is well formed and
// each value lies within [low, high].
template <std::size_t Count>
bool ReadNumberLine(Reading& reading, std::string_view expected, bool signedValues, long low, long high,
                    std::array<long, Count>& values) {
  std::string_view line;
  if (!NextLine(reading.lines, line) || !ParseNumbers(line, signedValues, values)) return Fail(reading, expected);
  for (long value : values) {
    if (value < low || value > high) return Fail(reading, expected);
  }
  return true;
}

bool ReadCount(Reading& reading, std::string_view expected, long high, long& count) {
  std::array<long, 1> value{};
  if (!ReadNumberLine(reading, expected, false, 0, high, value)) return false;
  count = value[0];
  return true;
}

// Five empty lines, the weight range, the letter S and the three counts.
bool ReadHeader(Reading& reading, long& goalCount) {
  std::string_view line;
  for (int i = 0; i < 5; ++i) {
    if (!NextLine(reading.lines, line) || !line.empty()) return Fail(reading, show_msg::kEmptyLine);
  }
  long weightRange = 0;
  long statements = 0;
  long rules = 0;
  if (!ReadCount(reading, show_msg::kWeightRange, kMaxWeightRange, weightRange)) return false;
  if (!NextLine(reading.lines, line) || line != "S") return Fail(reading, show_msg::kMarker);
  if (!ReadCount(reading, show_msg::kStatementCount, kMaxStatements, statements)) return false;
  if (!ReadCount(reading, show_msg::kRuleCount, kMaxRules, rules)) return false;
  if (!ReadCount(reading, show_msg::kGoalCount, statements, goalCount)) return false;
  reading.base.maxWeight = static_cast<std::uint8_t>(weightRange);
  reading.base.statementCount = static_cast<std::uint8_t>(statements);
  reading.base.ruleCount = static_cast<std::uint16_t>(rules);
  if (rules > 0 && weightRange == 0) {
    constexpr std::uint64_t kWeightRangeLine = 6;
    return FailAt(reading, kWeightRangeLine, show_msg::kNoWeightRange);
  }
  return true;
}

// The texts; whether each fits a source line is known only with its
// interval (see FitsASourceLine).
bool ReadTexts(Reading& reading) {
  for (int i = 1; i <= reading.base.statementCount; ++i) {
    std::string_view line;
    if (!NextLine(reading.lines, line)) return Fail(reading, show_msg::kText);
    if (line.find(';') != std::string_view::npos) return Fail(reading, show_msg::kTextWithoutSemicolon);
    // kbc's source ends at a Ctrl-Z and its line at a CR.
    if (line.find_first_of("\r\x1A") != std::string_view::npos) return Fail(reading, show_msg::kTextWithoutCrOrCtrlZ);
    if (line.size() > kLineLength) return Fail(reading, show_msg::kTextLength);
    reading.base.statements[i] = Statement{};
    reading.base.statements[i].text = line;
    reading.base.statements[i].isGoal = true;
  }
  return true;
}

bool ReadRule(Reading& reading, Rule& rule) {
  const long statements = reading.base.statementCount;
  std::array<long, 1> context{};
  if (!ReadNumberLine(reading, show_msg::kContext, true, -statements, statements, context)) return false;
  std::array<long, kMaxPremises> premises{};
  if (!ReadNumberLine(reading, show_msg::kPremises, true, -statements, statements, premises)) return false;
  bool filled = true;
  for (std::size_t slot = 0; slot < premises.size(); ++slot) {
    if (premises[slot] == 0) filled = false;
    // Filled from the first slot, the first always.
    if (premises[slot] != 0 && !filled) return Fail(reading, show_msg::kPremises);
    if (slot == 0 && premises[slot] == 0) return Fail(reading, show_msg::kPremises);
  }
  std::array<long, 3> last{};  // conclusion, weight, next rule
  if (!ReadNumberLine(reading, show_msg::kConclusion, true, std::numeric_limits<std::int16_t>::min(),
                      std::numeric_limits<std::int16_t>::max(), last)) {
    return false;
  }
  if (last[0] < 1 || last[0] > statements) return Fail(reading, show_msg::kConclusion);
  if (last[1] < -reading.base.maxWeight || last[1] > reading.base.maxWeight) return Fail(reading, show_msg::kWeight);
  rule.context = static_cast<StatementRef>(context[0]);
  for (std::size_t slot = 0; slot < premises.size(); ++slot) rule.premises[slot] = static_cast<StatementRef>(premises[slot]);
  rule.conclusion = static_cast<std::int16_t>(last[0]);
  rule.weight = static_cast<std::int16_t>(last[1]);
  rule.nextRule = static_cast<std::int16_t>(last[2]);
  return true;
}

// The chain of rules with one conclusion runs in source order: each rule's
// next is the next rule, in order, with the same conclusion, else 0.
long NextRuleWithConclusion(const KnowledgeBase& base, int rule) {
  for (int later = rule + 1; later <= base.ruleCount; ++later) {
    if (base.rules[later].conclusion == base.rules[rule].conclusion) return later;
  }
  return 0;
}

void MarkUsedStatements(KnowledgeBase& base, const Rule& rule) {
  if (rule.context != 0) base.statements[StatementNumberOf(rule.context)].isGoal = false;
  for (StatementRef premise : rule.premises) {
    if (premise != 0) base.statements[StatementNumberOf(premise)].isGoal = false;
  }
}

bool ReadRules(Reading& reading) {
  for (int i = 1; i <= reading.base.ruleCount; ++i) {
    reading.base.rules[i] = Rule{};
    if (!ReadRule(reading, reading.base.rules[i])) return false;
    MarkUsedStatements(reading.base, reading.base.rules[i]);
  }
  // The next-rule numbers, checked once every conclusion is known; the
  // problem names the third line of the rule.
  std::uint64_t rulesStart = reading.lines.number - 3 * static_cast<std::uint64_t>(reading.base.ruleCount);
  for (int i = 1; i <= reading.base.ruleCount; ++i) {
    long next = NextRuleWithConclusion(reading.base, i);
    if (reading.base.rules[i].nextRule != next) {
      reading.lines.number = rulesStart + 3 * static_cast<std::uint64_t>(i);
      return Fail(reading, show_msg::kNextRule, Decimal(next));
    }
  }
  return true;
}

// The line of a declaration is at most kLineLength characters: the statement was
// declared by its text alone, or with a name of one character at least.
bool FitsASourceLine(const Statement& s) { return CanBeBare(s) || LongestDeclaredName(s) >= 1; }

// The first rule and the count of rules that conclude statement `number`.
void RulesConcluding(const KnowledgeBase& base, int number, long& first, long& count) {
  first = 0;
  count = 0;
  for (int i = 1; i <= base.ruleCount; ++i) {
    if (base.rules[i].conclusion != number) continue;
    if (first == 0) first = i;
    ++count;
  }
}

constexpr std::uint64_t kFirstTextLine = 11;

bool ReadStatementNumbers(Reading& reading) {
  const long low = std::numeric_limits<std::int16_t>::min();
  const long high = std::numeric_limits<std::int16_t>::max();
  for (int i = 1; i <= reading.base.statementCount; ++i) {
    std::array<long, 5> numbers{};
    if (!ReadNumberLine(reading, show_msg::kStatementNumbers, true, low, high, numbers)) return false;
    Statement& s = reading.base.statements[i];
    long first = 0;
    long count = 0;
    RulesConcluding(reading.base, i, first, count);
    if (numbers[0] != first) return Fail(reading, show_msg::kFirstRule, Decimal(first));
    if (numbers[1] != count) return Fail(reading, show_msg::kConcludingRules, Decimal(count));
    s.firstRule = static_cast<std::int16_t>(numbers[0]);
    s.concludingRules = static_cast<std::int16_t>(numbers[1]);
    s.group = static_cast<std::int16_t>(numbers[2]);
    s.lowerBound = static_cast<std::int16_t>(numbers[3]);
    s.upperBound = static_cast<std::int16_t>(numbers[4]);
    if ((s.group > 0 && IsNumeric(s)) || (s.group < 0 && !IsNumeric(s))) return Fail(reading, show_msg::kGroup);
    std::uint64_t textLine = kFirstTextLine + static_cast<std::uint64_t>(i) - 1;
    if (!FitsASourceLine(s)) return FailAt(reading, textLine, show_msg::kTextLength);
  }
  return true;
}

// Every statement needs a name of its own that fits its declaration and
// its group's line; the room the lines leave for names tells whether any
// source could have had them. A statement's fault is that of its text, a
// group's that of the numbers of its last member.
bool ReadNames(Reading& reading, std::uint64_t numbersStart) {
  NameFault fault = FirstNameFault(reading.base, LayOutNames(reading.base));
  std::uint64_t index = static_cast<std::uint64_t>(fault.statement) - 1;
  switch (fault.kind) {
    case NameFaultKind::None:
      return true;
    case NameFaultKind::BareNameTaken:
      return FailAt(reading, kFirstTextLine + index, show_msg::kBareNameOfItsOwn);
    case NameFaultKind::NoShortName:
      return FailAt(reading, kFirstTextLine + index, show_msg::kOneCharacterNames);
    case NameFaultKind::GroupLineTooLong:
      return FailAt(reading, numbersStart + index, show_msg::kGroupLine);
  }
  return false;
}

// Exactly the statements that no rule uses as a premise or context, in
// order, then the end line.
bool ReadGoals(Reading& reading, long goalCount, std::uint64_t goalCountLine) {
  long goals = CountGoals(reading.base);
  if (goals != goalCount) return FailAt(reading, goalCountLine, show_msg::kGoalCountOfRules, Decimal(goals));
  for (int i = 1; i <= reading.base.statementCount; ++i) {
    if (!reading.base.statements[i].isGoal) continue;
    std::array<long, 1> goal{};
    if (!ReadNumberLine(reading, show_msg::kGoal, false, i, i, goal)) {
      reading.problem.expected += Decimal(i);
      return false;
    }
  }
  std::array<long, 1> end{};
  if (!ReadNumberLine(reading, show_msg::kGoalsEnd, false, 0, 0, end)) return false;
  return true;
}

// The line that line `number` (counted by CR LF) is to an editor, which
// ends a line at every LF, also at one inside a text.
std::uint64_t EditorLine(std::string_view bytes, std::uint64_t number) {
  std::size_t start = 0;
  for (std::uint64_t k = 1; k < number && start < bytes.size(); ++k) {
    std::size_t end = bytes.find("\r\n", start);
    start = end == std::string_view::npos ? bytes.size() : end + 2;
  }
  return 1 + static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
}

bool ReadBase(std::string_view bytes, KnowledgeBase& base, BaseProblem& problem) {
  Reading reading{{bytes}, base, problem};
  long goalCount = 0;
  if (!ReadHeader(reading, goalCount)) return false;
  std::uint64_t goalCountLine = reading.lines.number;
  if (!ReadTexts(reading) || !ReadRules(reading)) return false;
  std::uint64_t numbersStart = reading.lines.number + 1;
  if (!ReadStatementNumbers(reading) || !ReadNames(reading, numbersStart)) return false;
  if (!ReadGoals(reading, goalCount, goalCountLine)) return false;
  if (!reading.lines.rest.empty()) {
    ++reading.lines.number;
    return Fail(reading, show_msg::kEndOfFile);
  }
  return true;
}

}  // namespace

bool ReadCompiledBase(std::string_view bytes, KnowledgeBase& base, BaseProblem& problem) {
  base = KnowledgeBase{};
  if (ReadBase(bytes, base, problem)) return true;
  problem.line = EditorLine(bytes, problem.line);
  return false;
}

bool StartsAsBase(std::string_view bytes) {
  constexpr int kHeaderLines = 5;
  std::size_t at = 0;
  for (int line = 0; line < kHeaderLines; ++line) {
    if (at == bytes.size()) return true;
    if (bytes[at] == '\r') {
      ++at;
      if (at < bytes.size() && bytes[at] == '\n') ++at;
    } else if (bytes[at] == '\n') {
      ++at;
    } else {
      return false;
    }
  }
  return true;
}
