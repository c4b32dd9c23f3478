// Names chosen within the room of the layout (show/name_layout.h): first
// the statements declared bare keep their texts as names, then those that
// have room for one character only get one of the 36, preferably the
// first letter of their text, then every other statement whose text is a
// name is declared by it, and the rest get names made up from the words
// of their texts. Each statement's words are found once, and so are the
// names each way of naming makes of them.
#include "show/name_plan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "show/declaration_line.h"
#include "show/pieces.h"

namespace {

constexpr std::string_view kOneCharacterNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

const NameRoom& RoomOf(const Recovery& recovery, int number) {
  return recovery.layout.rooms[static_cast<std::size_t>(number)];
}

bool IsKeyFree(const Recovery& recovery, std::string_view name) {
  return recovery.takenKeys.count(NameKey(name)) == 0;
}

void GiveName(Recovery& recovery, int number, std::string_view name, bool bare) {
  NamePlan& plan = recovery.plans[static_cast<std::size_t>(number)];
  plan.name = name;
  plan.bare = bare;
  plan.named = true;
  recovery.takenKeys.insert(NameKey(name));
}

void CollectRulesByConclusion(Recovery& recovery) {
  recovery.concludedBy.assign(static_cast<std::size_t>(recovery.statements) + 1, {});
  for (int r = 1; r <= recovery.rules; ++r) {
    int conclusion = recovery.base->rules[r].conclusion;
    if (conclusion >= 1 && conclusion <= recovery.statements) {
      recovery.concludedBy[static_cast<std::size_t>(conclusion)].push_back(r);
    }
  }
}

// Declared bare, a statement is named by the part of its text that counts;
// that has to be free and fit its group line.
bool FitsBare(const Recovery& recovery, int number) {
  const Statement& s = recovery.base->statements[number];
  const NamePlan& plan = recovery.plans[static_cast<std::size_t>(number)];
  return !plan.named && CanBeBare(s) && BareName(s).size() <= RoomOf(recovery, number).groupCap &&
         IsKeyFree(recovery, BareName(s));
}

void DeclareBare(Recovery& recovery, int number) { GiveName(recovery, number, BareName(recovery.base->statements[number]), true); }

// The statements that the layout declares bare keep their texts' names.
void NameBareStatements(Recovery& recovery) {
  for (int i = 1; i <= recovery.statements; ++i) {
    if (RoomOf(recovery, i).bare) DeclareBare(recovery, i);
  }
}

// The one-character names that statements declared by a one-character
// text would take; given to others only when no other is left.
std::set<std::string> WantedByBareTexts(const Recovery& recovery) {
  std::set<std::string> wanted;
  for (int i = 1; i <= recovery.statements; ++i) {
    if (recovery.base->statements[i].text.Length() == 1 && FitsBare(recovery, i)) wanted.insert(NameKey(recovery.base->statements[i].text));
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

// The statements that the layout gives one of the 36, before any other
// name is handed out.
void GiveOneCharacterNames(Recovery& recovery) {
  std::set<std::string> wanted = WantedByBareTexts(recovery);
  for (int i = 1; i <= recovery.statements; ++i) {
    if (!RoomOf(recovery, i).oneCharacter) continue;
    std::string name = FreeOneCharacterName(recovery, recovery.base->statements[i], wanted);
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
// put, articles, small words, in the languages of the bases seen. Sorted,
// for the look-up of every word of every text.
constexpr std::string_view kSmallWords[] = {
    "a",     "an",   "and",  "are",  "at",   "be",   "been", "by",   "byl",   "byla", "bylo", "can",
    "cislo", "co",   "did",  "do",   "does", "for",  "from", "had",  "has",   "have", "how",  "i",
    "in",    "into", "is",   "it",   "jak",  "jaka", "jake", "jaky", "jde",   "je",   "jsou", "k",
    "kde",   "kdy",  "kolik", "ma",  "many", "mate", "na",   "near", "number", "o",   "of",   "on",
    "or",    "s",    "se",   "that", "the",  "there", "this", "to",  "u",     "v",    "ve",   "was",
    "were",  "what", "when", "which", "will", "with", "you",  "your", "z",     "za",
};
static_assert(std::is_sorted(std::begin(kSmallWords), std::end(kSmallWords)), "kSmallWords is sorted");
static_assert(std::adjacent_find(std::begin(kSmallWords), std::end(kSmallWords)) == std::end(kSmallWords),
              "kSmallWords has each word once");

constexpr std::size_t kLongestSmallWord = 6;  // "number"

bool IsSmallWord(std::string_view word) {
  if (word.size() > kLongestSmallWord) return false;
  char lower[kLongestSmallWord];
  for (std::size_t k = 0; k < word.size(); ++k) lower[k] = (word[k] >= 'A' && word[k] <= 'Z') ? static_cast<char>(word[k] - 'A' + 'a') : word[k];
  return std::binary_search(std::begin(kSmallWords), std::end(kSmallWords), std::string_view(lower, word.size()));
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

// The words of one statement's text, found once, and what each way of
// naming makes of them within the statement's room.
using Words = std::vector<std::string_view>;

// The first significant words whole, each begun with a capital letter, as
// many as fit in `length` characters: "Jaka je teplota pacienta?" gives
// Teplota, "Has symptom number 22 been observed?" Symptom22. The word that
// does not fit is left out, or with `fill` cut to fill the name up:
// "Does the engine crank?" gives EngineCran.
std::string WholeWords(const Words& words, std::size_t length, bool fill) {
  std::string name;
  for (std::string_view word : words) {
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
std::string WordsRunTogether(const Words& words, std::size_t length) {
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

// What one statement waiting for a made-up name offers: its words, the
// longest name it may get, and the name each way makes within that.
struct Candidate {
  int number = 0;
  std::size_t cap = 0;
  Words words;
  std::array<std::string, kWaysOfNaming> names;
};

Candidate CandidateFor(const Recovery& recovery, int number) {
  Candidate candidate;
  candidate.number = number;
  candidate.cap = NameCap(RoomOf(recovery, number));
  candidate.words = SignificantWords(recovery.base->statements[number].text);
  candidate.names = {WholeWords(candidate.words, candidate.cap, false), WholeWords(candidate.words, candidate.cap, true),
                     WordsRunTogether(candidate.words, candidate.cap)};
  return candidate;
}

// The names that two texts or more would get in each way: texts alike
// are named alike, so none of them takes such a name.
using SharedNames = std::array<std::set<std::string>, kWaysOfNaming>;

// The first words filled up and numbered, 2 to 99, within `cap`
// characters: the first free one, empty when none is.
std::string NumberedName(const Recovery& recovery, const Candidate& candidate) {
  if (candidate.names[0].empty()) return {};
  std::string stem;  // the words before a suffix of the length it is made for
  std::size_t stemFor = 0;
  for (int k = 2; k < 100; ++k) {
    std::string suffix = Decimal(k);
    if (suffix.size() >= candidate.cap) break;
    if (stemFor != suffix.size()) {
      stem = WholeWords(candidate.words, candidate.cap - suffix.size(), true);
      stemFor = suffix.size();
    }
    std::string name = stem + suffix;
    if (IsKeyFree(recovery, name)) return name;
  }
  return {};
}

// The most readable free name within the candidate's room that no other
// text shares, else the first words numbered, S and the statement's
// number, and at last any short free name.
std::string MadeUpName(const Recovery& recovery, const Candidate& candidate, const SharedNames& shared) {
  for (int way = 0; way < kWaysOfNaming; ++way) {
    const std::string& name = candidate.names[static_cast<std::size_t>(way)];
    if (!name.empty() && shared[static_cast<std::size_t>(way)].count(NameKey(name)) == 0 && IsKeyFree(recovery, name)) return name;
  }
  std::string numbered = NumberedName(recovery, candidate);
  if (!numbered.empty()) return numbered;
  numbered = Joined({"S", Decimal(candidate.number)});
  if (numbered.size() <= candidate.cap && IsKeyFree(recovery, numbered)) return numbered;
  // One character only where nothing longer may stand: those are few.
  // Of two characters there are more (1296) than statements, so one of
  // them is always free.
  if (candidate.cap == 1) {
    std::string name = FreeNameOfLength(recovery, 1);
    if (!name.empty()) return name;
  }
  return FreeNameOfLength(recovery, 2);
}

void GiveMadeUpNames(Recovery& recovery) {
  std::vector<Candidate> candidates;
  for (int i = 1; i <= recovery.statements; ++i) {
    if (!recovery.plans[static_cast<std::size_t>(i)].named) candidates.push_back(CandidateFor(recovery, i));
  }
  SharedNames shared;
  for (std::size_t way = 0; way < kWaysOfNaming; ++way) {
    std::set<std::string> seen;
    for (const Candidate& candidate : candidates) {
      std::string key = NameKey(candidate.names[way]);
      if (!seen.insert(key).second) shared[way].insert(key);
    }
  }
  // The least room first, so that a short name is there for it.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.cap < b.cap; });
  for (const Candidate& candidate : candidates) {
    GiveName(recovery, candidate.number, MadeUpName(recovery, candidate, shared), false);
  }
}

}  // namespace

int FindPlannedName(const Recovery& recovery, std::string_view name) {
  std::string written;
  for (char c : name) {
    if (c != ' ') written += c;
  }
  for (int i = 1; i <= recovery.statements; ++i) {
    if (NameKey(recovery.plans[static_cast<std::size_t>(i)].name) == NameKey(written)) return i;
  }
  return 0;
}

Recovery PlanRecovery(const KnowledgeBase& base) {
  Recovery recovery;
  recovery.base = &base;
  recovery.statements = base.statementCount;
  recovery.rules = base.ruleCount;
  recovery.layout = LayOutNames(base);
  recovery.plans.assign(static_cast<std::size_t>(recovery.statements) + 1, {});
  CollectRulesByConclusion(recovery);
  NameBareStatements(recovery);
  GiveOneCharacterNames(recovery);
  DeclareBareWherePossible(recovery);
  GiveMadeUpNames(recovery);
  return recovery;
}
