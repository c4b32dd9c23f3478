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

// A comment, broken at spaces into lines of kCommentWidth at most, a
// word longer than that within it; the lines after the first are
// indented.
void AppendComment(std::string& source, std::string_view comment) {
  std::string line = "; ";
  bool lineHasWords = false;
  while (!comment.empty()) {
    std::size_t end = std::min({comment.find(' '), comment.size(), kCommentWidth - 4});
    std::string_view word = comment.substr(0, end);
    comment.remove_prefix(std::min(end + (end < comment.size() && comment[end] == ' ' ? 1 : 0), comment.size()));
    if (word.empty()) continue;
    if (lineHasWords && line.size() + 1 + word.size() > kCommentWidth) {
      AppendLine(source, line);
      line = ";   ";
      lineHasWords = false;
    }
    if (lineHasWords) line += ' ';
    line += word;
    lineHasWords = true;
  }
  AppendLine(source, line);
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
// comment stays one line to the eye.
std::string QuotedText(const KnowledgeBase& base, StatementRef reference) {
  int number = StatementNumberOf(reference);
  std::string quoted = reference < 0 ? "ne \"" : "\"";
  if (number >= 1 && number <= base.statementCount) {
    std::string_view text = base.statements[number].text;
    std::size_t first = text.find_first_not_of(' ');
    text = first == std::string_view::npos ? std::string_view{} : text.substr(first, text.find_last_not_of(' ') - first + 1);
    for (char c : text) quoted += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  }
  return quoted + "\"";
}

// The rule in the words of its statements, so that it reads without the
// names looked up: "pravidlo 4: "context" : "premise" & ... => "conclusion"".
std::string RuleComment(const KnowledgeBase& base, const Rule& rule, int number) {
  std::string comment = Joined({"pravidlo ", Decimal(number), ": "});
  if (rule.context != 0) comment += Joined({QuotedText(base, rule.context), " : "});
  bool first = true;
  for (StatementRef premise : rule.premises) {
    if (premise == 0) continue;
    comment += Joined({first ? "" : " & ", QuotedText(base, premise)});
    first = false;
  }
  return Joined({comment, " => ", QuotedText(base, rule.conclusion), " (", Decimal(rule.weight), ")"});
}

void AppendRules(std::string& source, const Recovery& recovery) {
  if (recovery.rules == 0) return;
  AppendLine(source, "");
  AppendComment(source, "Pravidla v poradi jejich cisel: [KONTEXT :] PREDPOKLADY => ZAVER (VAHA).");
  for (int r = 1; r <= recovery.rules; ++r) {
    AppendComment(source, RuleComment(*recovery.base, recovery.base->rules[r], r));
    AppendLine(source, RuleLine(recovery, recovery.base->rules[r]));
  }
}

}  // namespace

std::string RecoveredSource(const Recovery& recovery) {
  std::string source;
  AppendHeader(source, recovery);
  AppendWeightRange(source, *recovery.base);
  AppendDeclarations(source, recovery);
  AppendGroups(source, recovery);
  AppendRules(source, recovery);
  return source;
}
