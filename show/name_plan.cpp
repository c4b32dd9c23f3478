// Every line has to stay within the 255 characters kbc reads of it, and
// that decides how long a name may be: a long text leaves little room
// beside it (a text of 252 characters only one character), and a group
// line has to list all of its members. One-character names are few (36),
// so they go only where nothing longer fits.
#include "show/name_plan.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "show/declaration_room.h"
#include "show/pieces.h"

namespace {

// kbc reads this much of a source line and skips the rest unread.
constexpr std::size_t kLongestLine = Text::kCapacity;
// Only this much of a name tells it from the others.
constexpr std::size_t kNameKeyLength = NameText::kCapacity;

constexpr std::string_view kOneCharacterNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The counts as they may stand in tables kbc did not fill, kept within
// the tables so that no slot outside them is read.
int StatementsRecovered() { return std::min<int>(compileState.statementCount, kMaxStatements); }
int RulesRecovered() { return std::min<int>(compileState.ruleCount, kMaxRules); }

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A name as kbc compares it: upper case, its first 10 characters. (The
// names written here hold no spaces.)
std::string KeyOf(std::string_view name) {
  std::string key(name.substr(0, kNameKeyLength));
  for (char& c : key) c = UpperCase(c);
  return key;
}

bool IsKeyFree(const Recovery& recovery, std::string_view name) {
  return recovery.takenKeys.count(KeyOf(name)) == 0;
}

void GiveName(Recovery& recovery, int number, std::string_view name, bool bare) {
  NamePlan& plan = recovery.plans[static_cast<std::size_t>(number)];
  plan.name = name;
  plan.bare = bare;
  plan.named = true;
  recovery.takenKeys.insert(KeyOf(name));
}

// How a statement declared by its text is named elsewhere: the part of
// the text that counts.
std::string BareName(const Statement& s) { return std::string(s.text.View().substr(0, kNameKeyLength)); }

void CollectRulesAndGroups(Recovery& recovery) {
  recovery.concludedBy.assign(static_cast<std::size_t>(recovery.statements) + 1, {});
  for (int r = 1; r <= recovery.rules; ++r) {
    int conclusion = ruleTable[r].conclusion;
    if (conclusion >= 1 && conclusion <= recovery.statements) {
      recovery.concludedBy[static_cast<std::size_t>(conclusion)].push_back(r);
    }
  }
  recovery.plainGroups.assign(1, {});
  recovery.numericGroups.assign(1, {});
  for (int i = 1; i <= recovery.statements; ++i) {
    int group = statementTable[i].group;
    std::vector<std::vector<int>>& series = group > 0 ? recovery.plainGroups : recovery.numericGroups;
    std::size_t index = static_cast<std::size_t>(std::abs(group));
    if (index == 0) continue;
    if (series.size() <= index) series.resize(index + 1);
    series[index].push_back(i);
  }
}

// The longest name a statement may get unless it is declared bare.
std::size_t NameCap(const NamePlan& plan) { return std::min(plan.declarationCap, plan.groupCap); }

// Declared bare, a statement is named by the part of its text that counts;
// that has to be free and fit its group line.
bool FitsBare(const Recovery& recovery, int number) {
  const Statement& s = statementTable[number];
  const NamePlan& plan = recovery.plans[static_cast<std::size_t>(number)];
  return !plan.named && CanBeBare(s) && BareName(s).size() <= plan.groupCap && IsKeyFree(recovery, BareName(s));
}

void DeclareBare(Recovery& recovery, int number) { GiveName(recovery, number, BareName(statementTable[number]), true); }

// A text too long to stand after ":=" even beside a name of one character
// (253 characters or more, fewer beside an interval) was declared by
// itself, as a name: it keeps that name before any other is handed out.
void DeclareBareWhereNothingElseFits(Recovery& recovery) {
  for (int i = 1; i <= recovery.statements; ++i) {
    NamePlan& plan = recovery.plans[static_cast<std::size_t>(i)];
    plan.declarationCap = NameRoom(statementTable[i]);
    if (plan.declarationCap == 0 && FitsBare(recovery, i)) DeclareBare(recovery, i);
    // A base kbc could not have written still gets a name, if too long.
    if (plan.declarationCap == 0) plan.declarationCap = 1;
  }
}

// Shares out the room of one group line, (A,B,C), among its members, as
// evenly as their declarations allow: two characters at least to each
// where that fits, one where it does not. Room left over then lets a
// member be declared bare, if its text is a name.
void LimitNamesInGroupLine(Recovery& recovery, const std::vector<int>& members) {
  long room = static_cast<long>(kLongestLine) - static_cast<long>(members.size()) - 1;  // the brackets and commas
  std::vector<int> unnamed;
  for (int member : members) {
    const NamePlan& plan = recovery.plans[static_cast<std::size_t>(member)];
    if (plan.named) {
      room -= static_cast<long>(plan.name.size());
    } else {
      unnamed.push_back(member);
    }
  }
  long shortBy = -room;
  for (int member : unnamed) shortBy += recovery.plans[static_cast<std::size_t>(member)].declarationCap >= 2 ? 2 : 1;
  for (int member : unnamed) {
    NamePlan& plan = recovery.plans[static_cast<std::size_t>(member)];
    if (shortBy <= 0) break;
    if (plan.declarationCap < 2) continue;
    plan.groupCap = 1;
    --shortBy;
  }

  // Those with the least room of their own first, so that what they leave
  // goes to the others.
  std::stable_sort(unnamed.begin(), unnamed.end(), [&recovery](int a, int b) {
    return NameCap(recovery.plans[static_cast<std::size_t>(a)]) < NameCap(recovery.plans[static_cast<std::size_t>(b)]);
  });
  for (std::size_t k = 0; k < unnamed.size(); ++k) {
    NamePlan& plan = recovery.plans[static_cast<std::size_t>(unnamed[k])];
    long share = room / static_cast<long>(unnamed.size() - k);
    plan.groupCap = static_cast<std::size_t>(std::clamp<long>(share, 1, static_cast<long>(NameCap(plan))));
    room -= static_cast<long>(plan.groupCap);
  }
  std::sort(unnamed.begin(), unnamed.end());
  for (int member : unnamed) {
    NamePlan& plan = recovery.plans[static_cast<std::size_t>(member)];
    const Statement& s = statementTable[member];
    if (!CanBeBare(s)) continue;
    long more = static_cast<long>(BareName(s).size()) - static_cast<long>(plan.groupCap);
    if (more <= 0 || more > room) continue;
    plan.groupCap = BareName(s).size();
    room -= more;
  }
}

void LimitNamesByGroupLines(Recovery& recovery) {
  for (const std::vector<int>& members : recovery.plainGroups) LimitNamesInGroupLine(recovery, members);
  for (const std::vector<int>& members : recovery.numericGroups) LimitNamesInGroupLine(recovery, members);
}

// The one-character names that statements declared by a one-character
// text would take; given to others only when no other is left.
std::set<std::string> WantedByBareTexts(const Recovery& recovery) {
  std::set<std::string> wanted;
  for (int i = 1; i <= recovery.statements; ++i) {
    if (statementTable[i].text.Length() == 1 && FitsBare(recovery, i)) wanted.insert(KeyOf(statementTable[i].text));
  }
  return wanted;
}

// A free one-character name: the first letter of the text where it can
// be, one that no text wants for itself where it can be. Empty when all
// 36 are taken.
std::string FreeOneCharacterName(const Recovery& recovery, const Statement& s, const std::set<std::string>& wanted) {
  std::string_view text = s.text;
  auto first = std::find_if(text.begin(), text.end(), IsNameCharacter);
  std::string preferred = first == text.end() ? "" : std::string(1, UpperCase(*first));
  if (!preferred.empty() && IsKeyFree(recovery, preferred) && wanted.count(preferred) == 0) return preferred;
  for (bool spareWanted : {true, false}) {
    for (char c : kOneCharacterNames) {
      std::string name(1, c);
      if (IsKeyFree(recovery, name) && (!spareWanted || wanted.count(name) == 0)) return name;
    }
  }
  return {};
}

// The statements that only a one-character name fits, before any other
// takes one: declared bare where they can be, else given one of the 36.
void GiveOneCharacterNames(Recovery& recovery) {
  for (int i = 1; i <= recovery.statements; ++i) {
    if (NameCap(recovery.plans[static_cast<std::size_t>(i)]) == 1 && FitsBare(recovery, i)) DeclareBare(recovery, i);
  }
  std::set<std::string> wanted = WantedByBareTexts(recovery);
  for (int i = 1; i <= recovery.statements; ++i) {
    const NamePlan& plan = recovery.plans[static_cast<std::size_t>(i)];
    if (plan.named || NameCap(plan) != 1) continue;
    std::string name = FreeOneCharacterName(recovery, statementTable[i], wanted);
    if (!name.empty()) GiveName(recovery, i, name, false);
  }
}

// The most faithful declaration: the text alone, as it was most likely
// written, where its name is free and short enough for its group line.
void DeclareBareWherePossible(Recovery& recovery) {
  for (int i = 1; i <= recovery.statements; ++i) {
    if (FitsBare(recovery, i)) DeclareBare(recovery, i);
  }
}

// Words that say little of what a statement is about: how a question is
// put, articles, small words, in the languages of the bases seen.
constexpr std::string_view kSmallWords[] = {
    "a",    "an",  "the",   "is",    "are",  "was",  "were", "be",  "been", "has",   "have", "had",
    "do",   "does", "did",  "of",    "to",   "in",   "on",   "at",  "for",  "by",    "with", "and",
    "or",   "it",  "there", "you",   "your", "what", "which", "how", "number", "je",  "jsou", "byl",
    "byla", "bylo", "jaka", "jaky",  "jake", "jak",  "kolik", "co",  "ve",   "v",     "na",   "do",
    "za",   "se",  "s",     "z",     "k",    "i",    "o",    "u",   "cislo", "ma",   "mate", "jde",
    "when", "from", "will", "this", "that", "into", "near", "many", "there", "can",  "kdy",  "kde",
};

bool IsSmallWord(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return std::find(std::begin(kSmallWords), std::end(kSmallWords), lower) != std::end(kSmallWords);
}

// The words of a text that tell what it is about: its runs of letters and
// digits (every other byte only parts words) without the small words,
// unless it has no other.
std::vector<std::string_view> SignificantWords(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    if (!IsNameCharacter(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && IsNameCharacter(text[end])) ++end;
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  std::vector<std::string_view> significant;
  std::copy_if(words.begin(), words.end(), std::back_inserter(significant), [](std::string_view w) { return !IsSmallWord(w); });
  return significant.empty() ? words : significant;
}

void AppendWord(std::string& name, std::string_view word, std::size_t length) {
  if (length == 0) return;
  name += UpperCase(word[0]);
  name += word.substr(1, length - 1);
}

// The first significant words whole, each begun with a capital letter, as
// many as fit in `length` characters: "Jaka je teplota pacienta?" gives
// Teplota, "Has symptom number 22 been observed?" Symptom22. The word that
// does not fit is left out, or with `fill` cut to fill the name up:
// "Does the engine crank?" gives EngineCran.
std::string WholeWords(std::string_view text, std::size_t length, bool fill) {
  std::string name;
  for (std::string_view word : SignificantWords(text)) {
    if (name.size() + word.size() > length) {
      if (name.empty() || fill) AppendWord(name, word, length - name.size());
      break;
    }
    AppendWord(name, word, word.size());
  }
  return name;
}

// The significant words run together, `length` characters at most: every
// word gives its first letter, then every word its second, and so on, so
// that each word shows its start. "Ma pacient rymu?" gives PaciRymu, and
// a short name is the initials.
std::string WordsOfText(std::string_view text, std::size_t length) {
  std::vector<std::string_view> words = SignificantWords(text);
  std::vector<std::size_t> taken(words.size(), 0);
  std::size_t total = 0;
  for (bool more = true; more && total < length;) {
    more = false;
    for (std::size_t k = 0; k < words.size() && total < length; ++k) {
      if (taken[k] == words[k].size()) continue;
      ++taken[k];
      ++total;
      more = true;
    }
  }
  std::string name;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (taken[k] > 0) AppendWord(name, words[k], taken[k]);
  }
  return name;
}

// The first free name of `length` characters (one or two), letters
// first: A, B, ... or AA, AB, ...
std::string FreeNameOfLength(const Recovery& recovery, std::size_t length) {
  for (char first : kOneCharacterNames) {
    if (length == 1) {
      if (IsKeyFree(recovery, std::string(1, first))) return std::string(1, first);
      continue;
    }
    for (char second : kOneCharacterNames) {
      std::string name{first, second};
      if (IsKeyFree(recovery, name)) return name;
    }
  }
  return {};
}

// The ways to name a statement from its text, the most readable first:
// the first words whole, the same filled up with the next word cut, and
// every word cut shorter.
constexpr int kWaysOfNaming = 3;

std::string NameFromText(std::string_view text, std::size_t cap, int way) {
  if (way == 0) return WholeWords(text, cap, false);
  if (way == 1) return WholeWords(text, cap, true);
  return WordsOfText(text, cap);
}

// The names that two texts or more would get in each way: texts alike
// are named alike, so none of them takes such a name.
using SharedNames = std::set<std::string>[kWaysOfNaming];

// The most readable free name within `cap` characters that no other text
// shares, else the first words numbered, S and the statement's number,
// and at last any short free name.
std::string MadeUpName(const Recovery& recovery, int number, std::size_t cap, const SharedNames& shared) {
  std::string_view text = statementTable[number].text;
  for (int way = 0; way < kWaysOfNaming; ++way) {
    std::string name = NameFromText(text, cap, way);
    if (!name.empty() && shared[way].count(KeyOf(name)) == 0 && IsKeyFree(recovery, name)) return name;
  }
  for (int k = 2; k < 100 && !WholeWords(text, cap, false).empty(); ++k) {
    std::string suffix = Decimal(k);
    if (suffix.size() >= cap) break;
    std::string name = WholeWords(text, cap - suffix.size(), true) + suffix;
    if (IsKeyFree(recovery, name)) return name;
  }
  std::string numbered = Joined({"S", Decimal(number)});
  if (numbered.size() <= cap && IsKeyFree(recovery, numbered)) return numbered;
  // One character only where nothing longer may stand: those are few.
  // Of two characters there are more (1296) than statements, so one of
  // them is always free.
  if (cap == 1) {
    std::string name = FreeNameOfLength(recovery, 1);
    if (!name.empty()) return name;
  }
  return FreeNameOfLength(recovery, 2);
}

void GiveMadeUpNames(Recovery& recovery) {
  std::vector<int> order;
  for (int i = 1; i <= recovery.statements; ++i) {
    if (!recovery.plans[static_cast<std::size_t>(i)].named) order.push_back(i);
  }
  SharedNames shared;
  for (int way = 0; way < kWaysOfNaming; ++way) {
    std::set<std::string> seen;
    for (int i : order) {
      std::string key = KeyOf(NameFromText(statementTable[i].text, NameCap(recovery.plans[static_cast<std::size_t>(i)]), way));
      if (!seen.insert(key).second) shared[way].insert(key);
    }
  }
  // The least room first, so that a short name is there for it.
  std::stable_sort(order.begin(), order.end(), [&recovery](int a, int b) {
    return NameCap(recovery.plans[static_cast<std::size_t>(a)]) < NameCap(recovery.plans[static_cast<std::size_t>(b)]);
  });
  for (int i : order) {
    GiveName(recovery, i, MadeUpName(recovery, i, NameCap(recovery.plans[static_cast<std::size_t>(i)]), shared), false);
  }
}

}  // namespace

int FindPlannedName(const Recovery& recovery, std::string_view name) {
  std::string written;
  for (char c : name) {
    if (c != ' ') written += c;
  }
  for (int i = 1; i <= recovery.statements; ++i) {
    if (KeyOf(recovery.plans[static_cast<std::size_t>(i)].name) == KeyOf(written)) return i;
  }
  return 0;
}

std::size_t PackedGroupLineLength(const Recovery& recovery, const std::vector<int>& members) {
  std::size_t length = members.size() + 1;  // the brackets and the commas
  for (int member : members) length += recovery.plans[static_cast<std::size_t>(member)].name.size();
  return length;
}

PlanFault FirstPlanFault(const Recovery& recovery) {
  for (int i = 1; i <= recovery.statements; ++i) {
    const NamePlan& plan = recovery.plans[static_cast<std::size_t>(i)];
    std::size_t room = NameRoom(statementTable[i]);
    if (plan.bare || plan.name.size() <= room) continue;
    return {room == 0 ? PlanFaultKind::BareNameTaken : PlanFaultKind::NoShortName, i};
  }
  for (const std::vector<std::vector<int>>* series : {&recovery.plainGroups, &recovery.numericGroups}) {
    for (const std::vector<int>& members : *series) {
      if (!members.empty() && PackedGroupLineLength(recovery, members) > kLongestLine) {
        return {PlanFaultKind::GroupLineTooLong, members.back()};
      }
    }
  }
  return {};
}

Recovery PlanRecovery() {
  Recovery recovery;
  recovery.statements = StatementsRecovered();
  recovery.rules = RulesRecovered();
  recovery.plans.assign(static_cast<std::size_t>(recovery.statements) + 1, {});
  CollectRulesAndGroups(recovery);
  DeclareBareWhereNothingElseFits(recovery);
  LimitNamesByGroupLines(recovery);
  GiveOneCharacterNames(recovery);
  DeclareBareWherePossible(recovery);
  GiveMadeUpNames(recovery);
  return recovery;
}
