// The recovered source, section by section:
//   a header of comments;
//   the weight range "<0,MAX>", before any rule (none when MAX is 0);
//   the statements in the order of their numbers, which is the order of
//   declaration: "NAME <LO,HI> :=TEXT", or the text alone where the text is
//   itself a name that kbc gives back unchanged; a comment line above each;
//   the group lines: kbc numbers groups by the order of their lines, so
//   plain group k is the k-th plain line and numeric group -k the k-th
//   numeric one, and a statement ends in the last line that lists it;
//   the rules in the order of their numbers, which keeps every chain of
//   rules with one conclusion in its order.
//
// The names come from show/name_plan.h.
#include "show/recover_source.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/tables.h"
#include "show/declaration_line.h"
#include "show/name_plan.h"
#include "show/pieces.h"

namespace {

// kbc reads this much of a source line and skips the rest unread.
constexpr std::size_t kLongestLine = Text::kCapacity;
// Comments are broken at a space before this width, to stay readable.
constexpr std::size_t kCommentWidth = 100;

constexpr std::string_view kLineEnd = "\r\n";

void AppendLine(std::string& source, std::string_view line) {
  source += line;
  source += kLineEnd;
}


// --- Comments ------------------------------------------------------------

// The end of the words from `at` (a word's start) on that surely fit in `room` characters
// of a comment line and stand in `comment` as they will in the line: a
// run of words, one space apart, that ends before a space or at the end;
// `at` where there is no such run. (A word longer than a line, which the
// line cuts, is never in one: a run of one word is kept shorter.)
std::size_t EndOfFittingRun(std::string_view comment, std::size_t at, std::size_t room) {
  std::size_t end = at + room;
  if (end < comment.size()) {
    end = comment.rfind(' ', end);
    if (end == std::string_view::npos) return at;
  } else {
    end = comment.find_last_not_of(' ') + 1;  // after the last word
  }
  if (end <= at || comment[end - 1] == ' ') return at;
  // Counted without a branch, which the compiler turns into a few vector
  // instructions: the run is most of a line long.
  std::uint8_t spaces = 0;  // a run is shorter than a line, so these do not overflow
  std::uint8_t doubled = 0;
  for (std::size_t k = at + 1; k < end; ++k) {
    bool space = comment[k] == ' ';
    spaces = static_cast<std::uint8_t>(spaces + space);
    doubled = static_cast<std::uint8_t>(doubled + (space & (comment[k - 1] == ' ')));
  }
  if (doubled > 0) return at;
  return spaces > 0 || end - at <= kCommentWidth - 4 ? end : at;
}

// A comment, broken at spaces into lines of kCommentWidth at most, a
// word longer than that within it; the lines after the first are
// indented. The words are what stands between spaces (a run of spaces
// parts two words as one does). The comments of the rules quote whole
// texts and are most of what a recovered source holds, so the words of
// a line that stand in `comment` as they will in the line, one space
// apart, are copied as one piece, and a run of words that surely fits is
// taken in one step.
void AppendComment(std::string& source, std::string_view comment) {
  source += "; ";
  std::size_t lineLength = 2;
  bool lineHasWords = false;
  std::size_t pieceStart = 0;
  std::size_t pieceEnd = 0;
  auto appendPiece = [&]() { source.append(comment.substr(pieceStart, pieceEnd - pieceStart)); };
  for (std::size_t at = 0; at < comment.size();) {
    bool continuesPiece = lineHasWords && at == pieceEnd + 1 && comment[pieceEnd] == ' ';
    std::size_t joint = lineHasWords ? 1 : 0;
    if (comment[at] != ' ' && (!lineHasWords || continuesPiece) && lineLength + joint < kCommentWidth) {
      std::size_t end = EndOfFittingRun(comment, at, kCommentWidth - lineLength - joint);
      if (end > at) {
        if (!lineHasWords) pieceStart = at;
        lineLength += joint + (end - at);
        lineHasWords = true;
        pieceEnd = end;
        at = end < comment.size() ? end + 1 : end;
        continue;
      }
    }
    std::size_t limit = std::min(comment.size(), at + kCommentWidth - 4);
    std::size_t end = at;
    while (end < limit && comment[end] != ' ') ++end;
    std::size_t next = end < comment.size() && comment[end] == ' ' ? end + 1 : end;
    std::size_t length = end - at;
    if (length == 0) {
      at = next;
      continue;
    }
    if (lineHasWords && lineLength + 1 + length > kCommentWidth) {
      appendPiece();
      source += kLineEnd;
      source += ";   ";
      lineLength = 4;
      lineHasWords = false;
    }
    if (!lineHasWords) {
      pieceStart = at;
    } else if (at != pieceEnd + 1 || comment[pieceEnd] != ' ') {
      appendPiece();
      source += ' ';
      pieceStart = at;
    }
    if (lineHasWords) ++lineLength;
    pieceEnd = end;
    lineLength += length;
    lineHasWords = true;
    at = next;
  }
  appendPiece();
  source += kLineEnd;
}

// Rule numbers, runs of them shortened: "1-3, 7".
std::string NumberList(const std::vector<int>& numbers) {
  std::string list;
  for (std::size_t k = 0; k < numbers.size();) {
    std::size_t last = k;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (!list.empty()) list += ", ";
    list += Decimal(numbers[k]);
    if (last > k) list += Joined({"-", Decimal(numbers[last])});
    k = last + 1;
  }
  return list;
}

std::string GroupTitle(int group) {
  return Joined({"skupina ", Decimal(group), group > 0 ? ", nenumericka" : ", numericka"});
}

// What a reader of a declaration wants to know that the line does not
// show: the number, whether it is a goal, the rules that conclude it, its
// group, and what is hard to see in its text.
std::string StatementComment(const Recovery& recovery, int number) {
  const Statement& s = recovery.base->statements[number];
  std::string comment = Joined({"vyrok ", Decimal(number)});
  std::vector<std::string> notes;
  if (s.isGoal) notes.push_back("cil");
  const std::vector<int>& rules = recovery.concludedBy[static_cast<std::size_t>(number)];
  if (!rules.empty()) notes.push_back(Joined({rules.size() == 1 ? "pravidlo " : "pravidla ", NumberList(rules)}));
  if (s.group != 0) notes.push_back(GroupTitle(s.group));
  std::string_view text = s.text;
  if (text.empty()) notes.push_back("prazdny text");
  if (!text.empty() && text.back() == ' ') notes.push_back("text konci mezerou");
  if (text.find('\n') != std::string_view::npos) notes.push_back("text obsahuje znak LF");
  for (std::size_t k = 0; k < notes.size(); ++k) comment += Joined({k == 0 ? ": " : "; ", notes[k]});
  return comment;
}

void AppendHeader(std::string& source, const Recovery& recovery) {
  AppendComment(source,
                "Zdrojovy text obnoveny programem kbc-show z prelozene baze: kbc z nej prelozi "
                "tutez bazi. Baze jmena vyroku neuchovava, jmena jsou proto vymyslena; cisla "
                "vyroku a pravidel jsou ta z baze.");
  std::string goals;
  int goalCount = 0;
  for (int i = 1; i <= recovery.statements; ++i) {
    if (!recovery.base->statements[i].isGoal) continue;
    goals += Joined({goals.empty() ? "" : ", ", recovery.plans[static_cast<std::size_t>(i)].name});
    ++goalCount;
  }
  AppendComment(source, Joined({"vyroku ", Decimal(recovery.statements), ", pravidel ", Decimal(recovery.rules),
                                ", cilu ", Decimal(goalCount)}));
  if (!goals.empty()) AppendComment(source, Joined({"cile: ", goals}));
}

void AppendWeightRange(std::string& source, const KnowledgeBase& base) {
  AppendLine(source, "");
  if (base.maxWeight == 0) {
    AppendComment(source, "Bez rozsahu vah: baze nema pravidla.");
    return;
  }
  std::string line = Joined({"<-", Decimal(base.maxWeight), ",", Decimal(base.maxWeight), ">"});
  line.resize(std::max<std::size_t>(line.size() + 2, 24), ' ');
  AppendLine(source, Joined({line, "; vahy pravidel od -", Decimal(base.maxWeight), " do ",
                             Decimal(base.maxWeight)}));
}

// --- Declarations, groups and rules --------------------------------------

// The first of the ways to write a line that fits, or the last.
std::string FirstThatFits(std::initializer_list<std::string> ways) {
  for (const std::string& way : ways) {
    if (way.size() <= kLongestLine) return way;
  }
  return *(ways.end() - 1);
}

// The text goes right after ":=", byte for byte: kbc keeps all of it,
// spaces included. The spaces around the interval are left out where the
// line would not fit, and then the shorter bounds are used.
std::string Declaration(const NamePlan& plan, const Statement& s) {
  std::string interval = IntervalText(s, false);
  std::string shortest = IntervalText(s, true);
  std::string_view text = s.text;
  if (plan.bare) {
    std::string written(text);
    if (interval.empty()) return written;
    return FirstThatFits({Joined({written, " ", interval}), written + interval, written + shortest});
  }
  if (interval.empty()) return FirstThatFits({Joined({plan.name, " :=", text}), Joined({plan.name, ":=", text})});
  return FirstThatFits({Joined({plan.name, " ", interval, " :=", text}), Joined({plan.name, interval, ":=", text}),
                        Joined({plan.name, shortest, ":=", text})});
}

void AppendDeclarations(std::string& source, const Recovery& recovery) {
  AppendLine(source, "");
  AppendComment(source, "Vyroky v poradi jejich cisel.");
  for (int i = 1; i <= recovery.statements; ++i) {
    AppendComment(source, StatementComment(recovery, i));
    AppendLine(source, Declaration(recovery.plans[static_cast<std::size_t>(i)], recovery.base->statements[i]));
  }
}

const std::string& NameOf(const Recovery& recovery, int number) {
  static const std::string kUnknown = "?";
  if (number < 1 || number > recovery.statements) return kUnknown;
  return recovery.plans[static_cast<std::size_t>(number)].name;
}

std::string GroupLine(const Recovery& recovery, const std::vector<int>& members) {
  std::string spaced = "(";
  std::string packed = "(";
  for (std::size_t k = 0; k < members.size(); ++k) {
    spaced += Joined({k == 0 ? " " : ", ", NameOf(recovery, members[k])});
    packed += Joined({k == 0 ? "" : ",", NameOf(recovery, members[k])});
  }
  return FirstThatFits({spaced + " )", packed + ")"});
}

// Group k of one series (plain or numeric), `sign` giving its number. A
// group that none of its members stayed in still needs its line for the
// numbers after it: it lists a member of the next group that has one,
// which moves on to its own group later.
void AppendGroupSeries(std::string& source, const Recovery& recovery, const std::vector<std::vector<int>>& series,
                       int sign) {
  // For each group, the next one from it on that has a member: found from
  // the end, so that a long run of empty groups costs no more than one.
  std::vector<std::size_t> nextWithMember(series.size() + 1, series.size());
  for (std::size_t k = series.size(); k-- > 1;) nextWithMember[k] = series[k].empty() ? nextWithMember[k + 1] : k;
  for (std::size_t k = 1; k < series.size(); ++k) {
    int number = sign * static_cast<int>(k);
    if (!series[k].empty()) {
      AppendComment(source, GroupTitle(number));
      AppendLine(source, GroupLine(recovery, series[k]));
      continue;
    }
    // A series ends with a group that has members (it is as long as its
    // highest group number in use), so an empty group has a later one.
    std::size_t later = nextWithMember[k];
    int passing = series[later].front();
    AppendComment(source, Joined({GroupTitle(number), ": prazdna, ", NameOf(recovery, passing), " jen prochazi do skupiny ",
                                  Decimal(sign * static_cast<int>(later))}));
    AppendLine(source, GroupLine(recovery, {passing}));
  }
}

void AppendGroups(std::string& source, const Recovery& recovery) {
  if (recovery.layout.plainGroups.size() <= 1 && recovery.layout.numericGroups.size() <= 1) return;
  AppendLine(source, "");
  AppendComment(source, "Skupiny: kbc je cisluje v poradi radku, vyrok patri do posledni, ktera ho uvadi.");
  AppendGroupSeries(source, recovery, recovery.layout.plainGroups, 1);
  AppendGroupSeries(source, recovery, recovery.layout.numericGroups, -1);
}

std::string Reference(const Recovery& recovery, StatementRef reference) {
  return Joined({reference < 0 ? "-" : "", NameOf(recovery, StatementNumberOf(reference))});
}

std::string RuleLine(const Recovery& recovery, const Rule& rule) {
  std::string line;
  if (rule.context != 0) line += Joined({Reference(recovery, rule.context), " : "});
  bool first = true;
  for (StatementRef premise : rule.premises) {
    if (premise == 0) continue;
    line += Joined({first ? "" : " & ", Reference(recovery, premise)});
    first = false;
  }
  line += Joined({" => ", NameOf(recovery, rule.conclusion), " (", Decimal(rule.weight), ")"});
  return line;
}

// A statement's text as a comment shows it: in quotes, without the spaces
// around it, a control character (an LF, say) as a space so that the
// comment stays one line to the eye. Made once for each statement: the
// rules quote the same texts over and over.
std::vector<std::string> QuotableTexts(const KnowledgeBase& base) {
  std::vector<std::string> texts(static_cast<std::size_t>(base.statementCount) + 1);
  for (int i = 1; i <= base.statementCount; ++i) {
    std::string_view text = base.statements[i].text;
    std::size_t first = text.find_first_not_of(' ');
    text = first == std::string_view::npos ? std::string_view{} : text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::string& quotable = texts[static_cast<std::size_t>(i)];
    quotable = text;
    std::replace_if(quotable.begin(), quotable.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, ' ');
  }
  return texts;
}

void AppendQuotedText(std::string& comment, const std::vector<std::string>& texts, StatementRef reference) {
  std::size_t number = static_cast<std::size_t>(StatementNumberOf(reference));
  comment += reference < 0 ? "ne \"" : "\"";
  if (number >= 1 && number < texts.size()) comment += texts[number];
  comment += '"';
}

// The rule in the words of its statements, so that it reads without the
// names looked up: "pravidlo 4: "context" : "premise" & ... => "conclusion"".
std::string RuleComment(const std::vector<std::string>& texts, const Rule& rule, int number) {
  std::string comment = Joined({"pravidlo ", Decimal(number), ": "});
  if (rule.context != 0) {
    AppendQuotedText(comment, texts, rule.context);
    comment += " : ";
  }
  bool first = true;
  for (StatementRef premise : rule.premises) {
    if (premise == 0) continue;
    if (!first) comment += " & ";
    AppendQuotedText(comment, texts, premise);
    first = false;
  }
  comment += " => ";
  AppendQuotedText(comment, texts, rule.conclusion);
  Append(comment, {" (", Decimal(rule.weight), ")"});
  return comment;
}

void AppendRules(std::string& source, const Recovery& recovery) {
  if (recovery.rules == 0) return;
  AppendLine(source, "");
  AppendComment(source, "Pravidla v poradi jejich cisel: [KONTEXT :] PREDPOKLADY => ZAVER (VAHA).");
  std::vector<std::string> texts = QuotableTexts(*recovery.base);
  for (int r = 1; r <= recovery.rules; ++r) {
    AppendComment(source, RuleComment(texts, recovery.base->rules[r], r));
    AppendLine(source, RuleLine(recovery, recovery.base->rules[r]));
  }
}

// Room for the whole source, at least as much as it comes to (memory
// reserved and not written costs nothing): a source grown bit by bit is
// copied each time it outgrows its memory, and memory new to the process
// costs a fault for every page it gets.
std::size_t LongestSource(const Recovery& recovery) {
  constexpr std::size_t kLongestDeclaration = 3 * kLongestLine;  // its comment, its line
  constexpr std::size_t kLongestRule = (kMaxPremises + 1) * 2 * kLongestLine;  // its comment quotes five texts
  return 4096 + static_cast<std::size_t>(recovery.statements) * kLongestDeclaration +
         static_cast<std::size_t>(recovery.rules) * kLongestRule;
}

}  // namespace

std::string RecoveredSource(const Recovery& recovery) {
  std::string source;
  source.reserve(LongestSource(recovery));
  AppendHeader(source, recovery);
  AppendWeightRange(source, *recovery.base);
  AppendDeclarations(source, recovery);
  AppendGroups(source, recovery);
  AppendRules(source, recovery);
  return source;
}
