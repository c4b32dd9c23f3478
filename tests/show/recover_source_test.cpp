// The recovered source is right when kbc compiles it back to the very
// same base, byte for byte: every case compiles a source, recovers a
// source from the tables, compiles that and compares the two bases.
#include "show/recover_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/tables.h"
#include "driver/driver.h"
#include "output/compiled_base.h"
#include "tests/support/capture.h"
#include "tests/support/run_kbc.h"
#include "text/text_helpers.h"

namespace {

constexpr std::size_t kLongestLine = 255;

// The lines of a source, each ended by CR LF (an LF alone stays in its
// line, as kbc reads a file).
std::vector<std::string> SourceLines(std::string_view source) {
  std::vector<std::string> lines;
  while (!source.empty()) {
    // For a last line without CR LF, find gives npos: substr then takes the whole rest and the
    // loop stops. A source that ends in CR LF gets no extra empty line, as nothing is left after
    // remove_prefix: "A\r\nB\r\n" and "A\r\nB" both give A and B.
    std::size_t end = source.find("\r\n");
    lines.emplace_back(source.substr(0, end));
    if (end == std::string_view::npos) break;
    source.remove_prefix(end + 2);
  }
  return lines;
}

// Lines put together with CR LF after each.
std::string Source(const std::vector<std::string>& lines) {
  std::string source;
  for (const std::string& line : lines) source += line + "\r\n";
  return source;
}

// Compiles `source` into fresh tables as kbc reads a file: line by line,
// each cut to the 255 characters kbc keeps of it. True without an error.
bool CompileLines(CompilerSandbox& sandbox, std::string_view source) {
  // RoundTripOf compiles twice in one sandbox, so the tables of the first source must be emptied
  // here. Whatever is wanted from them has to be taken before the next call.
  sandbox.Reset();
  sandbox.Compile(source);
  return !sandbox.state.errorFlag;
}

// The compiled base kbc writes of `base`.
std::string FormattedBase(const KnowledgeBase& base) {
  std::vector<char> storage(kLargestBase);
  LineBuffer bytes{storage};
  FormatCompiledBase(base, bytes);
  return std::string(Contents(bytes));
}

// After a failed first compilation only `console` is filled. After a failed second one `again`
// stays empty, while the rest is set.
struct RoundTrip {
  bool compiled = false;    // the source compiled without an error
  bool recompiled = false;  // and so did the recovered one
  std::string base;
  std::string recovered;
  std::string again;        // the base of the recovered source
  std::string console;      // what both compilations printed
  std::vector<bool> goals;  // [1..]: statement i is a goal
};

RoundTrip RoundTripOf(std::string_view source) {
  CompilerSandbox sandbox;
  RoundTrip trip;
  trip.compiled = CompileLines(sandbox, source);
  if (!trip.compiled) {
    trip.console = sandbox.Console();
    return trip;
  }
  trip.base = FormattedBase(sandbox.base);
  // One element more than there are statements, so that the index is the statement's number;
  // element 0 is unused.
  trip.goals.assign(static_cast<std::size_t>(sandbox.base.statementCount) + 1, false);
  for (int i = 1; i <= sandbox.base.statementCount; ++i) trip.goals[static_cast<std::size_t>(i)] = sandbox.base.statements[i].isGoal;
  trip.recovered = RecoveredSource(PlanRecovery(sandbox.base));
  trip.recompiled = CompileLines(sandbox, trip.recovered);
  if (trip.recompiled) trip.again = FormattedBase(sandbox.base);
  trip.console = sandbox.Console();
  return trip;
}

// The comment line kept above statement `number`'s declaration.
std::string StatementComment(const std::string& recovered, int number) {
  std::string head = "; vyrok " + std::to_string(number);
  for (const std::string& line : SourceLines(recovered)) {
    // Either the whole line or the head with a colon must match; a bare prefix would take "; vyrok
    // 10" for statement 1.
    if (line == head || line.starts_with(head + ":")) return line;
  }
  // An empty answer means there is no such line. ExpectWellFormed then fails for a goal and passes
  // for a statement that is none.
  return {};
}

// What every recovered source must be, beside compiling to the base.
void ExpectWellFormed(const RoundTrip& trip) {
  ASSERT_TRUE(trip.recovered.ends_with("\r\n"));
  std::size_t lineNumber = 0;
  for (const std::string& line : SourceLines(trip.recovered)) {
    ++lineNumber;
    EXPECT_LE(line.size(), kLongestLine) << "line " << lineNumber << ": " << line;
    // SourceLines splits at CR LF, so a CR still found here stands alone or in the wrong place. An
    // LF is let through, since a text may hold one.
    EXPECT_EQ(line.find('\r'), std::string::npos) << "line " << lineNumber;
  }
  for (std::size_t i = 1; i < trip.goals.size(); ++i) {
    std::string comment = StatementComment(trip.recovered, static_cast<int>(i));
    // Compared as two truth values, so both errors show: a goal not marked "cil" and a mark on a
    // statement that is not a goal.
    EXPECT_EQ(comment.starts_with("; vyrok " + std::to_string(i) + ": cil"), trip.goals[i]) << comment;
  }
}

// The result goes out through `trip` because ASSERT_ macros work only in a function returning
// void. Such a failure leaves this function alone: the caller goes on, with `trip` already filled
// by RoundTripOf.
void ExpectRoundTrip(std::string_view source, RoundTrip& trip) {
  trip = RoundTripOf(source);
  ASSERT_TRUE(trip.compiled) << trip.console;
  EXPECT_TRUE(trip.recompiled) << trip.console << "\n" << trip.recovered;
  EXPECT_EQ(trip.again, trip.base) << trip.recovered;
  ExpectWellFormed(trip);
}

// Appends whole pieces until the length is reached, then cuts the surplus, so the result has
// exactly `length` characters. `piece` must not be empty unless `length` is 0, or the loop would
// not end.
std::string Repeated(std::string_view piece, std::size_t length) {
  std::string text;
  while (text.size() < length) text += piece;
  text.resize(length);
  return text;
}

// The 36 names of one character.
std::string OneCharacterName(int k) { return std::string(1, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[k]); }

// A group as long as a group line can be: 36 members named with one
// character and the rest with two (one of them declared by its text, a
// name of one character), and with `longName` one more whose
// text, too long to stand after ":=", is its name of ten characters.
std::string LargestGroupSource(bool longName) {
  std::vector<std::string> lines{"<0,5>"};
  std::string group = "(";
  // Both counts come from the 255 characters of a line. 96 names take 36 + 60 * 2 = 156
  // characters, 95 commas and 2 parentheses: 253, and one more name with its comma would make 256.
  // With the long name, 93 names take 150, the commas 92, ",Dlouhejmen" 11 and the parentheses 2:
  // exactly 255.
  int members = longName ? 93 : 96;
  for (int k = 0; k < members; ++k) {
    // From k = 36 on, the names have two characters and start with a letter: 36 gives A0, 71 gives
    // AZ, 72 gives B0 and 92 gives BK. So the names in the rule below are declared with either
    // count of members.
    std::string name = k < 36 ? OneCharacterName(k) : OneCharacterName(10 + (k - 36) / 36) + OneCharacterName((k - 36) % 36);
    // One of them declared alone: its own name of one character.
    lines.push_back(name == "Q" ? name : name + " := Otazka " + std::to_string(k));
    group += (k == 0 ? "" : ",") + name;
  }
  if (longName) {
    lines.push_back(Repeated("Dlouhejmeno", 253));
    group += ",Dlouhejmen";
  }
  lines.push_back(group + ")");
  lines.push_back("A0 & 1 & Z & B9 => B0 (5)");
  return Source(lines);
}

// `count` texts that fill their lines beside a one-character name, and a
// text that would be the name of one of them if it were declared alone.
std::string LongestTextsSource(int count) {
  std::vector<std::string> lines;
  // One character of name, two of ":=" and 252 of text make 255, so no longer name would fit
  // before these texts. With 36 of them every one-character name is needed; with 35 the name Z is
  // left over.
  for (int k = 0; k < count; ++k) lines.push_back(OneCharacterName(k) + ":=" + Repeated(" dlouhy text " + std::to_string(k), 252));
  // The text "A" is also the name of the eleventh long text, and the text of Jiny is the name of
  // this statement. Recovery has to give out the names anew for such texts to stand alone on their
  // lines.
  lines.push_back("Kratky :=A");
  lines.push_back("Jiny :=Kratky");
  return Source(lines);
}

// 300 rules that conclude two statements by turns: the rules of each
// are far too many numbers for one line.
std::string AlternatingRulesSource() {
  std::vector<std::string> lines{"<0,1>", "A", "B", "C"};
  // B gets the odd rules and C the even ones, 150 each. No two numbers of one statement are
  // neighbours, so they can't be drawn together as "4-6" is, and the digits of the odd ones alone
  // number 395, more than a line holds.
  for (int r = 1; r <= 300; ++r) lines.push_back(r % 2 ? "A => B (1)" : "A => C (-1)");
  return Source(lines);
}

// Every table full: 200 statements, 300 rules of up to four premises.
std::string FullTablesSource() {
  std::vector<std::string> lines{"<-100,100>"};
  for (int i = 1; i <= 200; ++i) {
    // Every seventh statement is numeric, from <-7,700> to <-196,19600>, which stays within 16
    // bits.
    std::string numeric = i % 7 == 0 ? " <" + std::to_string(-i) + "," + std::to_string(i * 100) + ">" : "";
    lines.push_back("Vyrok" + std::to_string(i) + numeric + " := Otazka cislo " + std::to_string(i));
  }
  for (int r = 1; r <= 300; ++r) {
    std::string rule = r % 3 == 0 ? "-Vyrok" + std::to_string(r % 200 + 1) + " : " : "";
    // A rule has 1 + r % 4 premises, the second and fourth negated, and the steps of 13 keep them
    // different. Rule 1 reads "Vyrok8 & -Vyrok21 => Vyrok12 (-99)". The remainder by 200 plus 1
    // keeps the numbers in 1 to 200, and r % 201 - 100 keeps the weight in -100 to 100.
    for (int p = 0; p <= r % 4; ++p) rule += (p == 0 ? "" : " & ") + std::string(p % 2 ? "-" : "") + "Vyrok" + std::to_string((r * 7 + p * 13) % 200 + 1);
    lines.push_back(rule + " => Vyrok" + std::to_string((r * 11) % 200 + 1) + " (" + std::to_string(r % 201 - 100) + ")");
  }
  // The first and third groups are of plain statements and share Vyrok2, so the third takes a
  // member from the first. The second holds two numeric ones, as 7 and 14 are multiples of seven.
  lines.push_back("(Vyrok1, Vyrok2, Vyrok3)");
  lines.push_back("(Vyrok7, Vyrok14)");
  lines.push_back("(Vyrok2, Vyrok4)");
  return Source(lines);
}

struct Case {
  const char* id;
  std::string source;
  std::vector<std::string> expectedLines{};  // lines the recovered source holds
};

TEST(RecoveredSource, CompilesBackToTheSameBase) {
  const std::string long252 = Repeated("abc ", 252);
  // Many lengths are exact. "A<$8000,$8000>:=" is 16 characters and its text 239, together 255;
  // with -32768 written out twice the line would be 257. The range <5,-300> keeps 300 - 256 = 44
  // of its upper bound, so -44 is the lowest weight it allows. The text with a zero byte is put
  // together as a std::string, because a plain literal would end at that byte.
  const Case cases[] = {
      {"the worked example", ReadFile(KBC_FIXTURES "/worked_example/kb.txt"), {"B"}},
      {"the bundled example", ReadFile(KBC_EXAMPLES "/diagnosis.kb")},
      {"texts that are names, declared alone",
       Source({"Horecka", "Vysoka horecka", "Temperature1", "X := Temperature2", "Y :=Q", "Teplota <35,42>",
               "<0,3>", "Horecka & Y => Temperatur (2)"}),
       {"Horecka", "Vysokahorecka", "Temperature1", "Q", "Teplota <35,42>"}},
      {"texts with leading and trailing spaces",
       Source({"A :=   kolem mezery   ", "B :=  ", "C:=bez mezer", "D := ;komentar"})},
      {"empty texts", Source({"A :=", "B <1,2> :=", "<0,1>", "A => B (1)"})},
      {"an LF inside a text", Source({"A := prvni\nradek", "B :=\n", "C := \n\n konec\n"})},
      {"bytes of 128 and more and control characters",
       Source({"A := \xE8\xE1st \xFF\x80", std::string("B := tab\there, nul ") + '\0' + " end", "C :=\x01\x7F"})},
      {"symbols in texts that mean something elsewhere",
       Source({"A := a => b (3)", "B := (x, y)", "C :=<1,2>", "D := x := y", "E := -F & G : H", "F:=="})},
      {"36 texts of 252 characters and a text that wants one of their names", LongestTextsSource(36)},
      {"35 texts of 252 characters leave a text its own name", LongestTextsSource(35), {"A", "Kratky"}},
      {"texts of 253 to 255 characters, declared alone",
       Source({"X :=Dlouhejmen", Repeated("Dlouhejmeno", 253), Repeated("Jinejmeno", 254), Repeated("Tretijmeno", 255),
               "B:=" + long252})},
      {"a long text that is a name, in a group",
       Source({Repeated("Cislo", 248), "B", "(CisloCislo, B)"}), {Repeated("Cislo", 248)}},
      {"long numeric texts that need the shorter bounds",
       Source({"A<$8000,$8000>:=" + Repeated("x ", 239), "B<-1,-32768>:=" + Repeated("y ", 240),
               Repeated("Cislo", 250) + "<1,2>", "C<5,-10000>:=" + Repeated("z ", 240)})},
      {"numeric statements with negative bounds",
       Source({"T <-40,-10>", "U <-32768,32767> := rozsah", "V <$FFFF,5>", "W < -3, -7> junk := x", "X <0,0> := plain",
               "(T, U, V)"})},
      {"groups with moved members and groups that lost every member",
       Source({"A", "B", "C", "N1 <1,2>", "N2 <3,4>", "(A, B)", "(N1, N2)", "(A, C)", "(B)", "(N2)", "(N1)", "(C)",
               "(C)", "(C)"})},
      {"a group as long as a group line can be", LargestGroupSource(false), {"Q"}},
      {"a group as long as a group line can be, with a long name", LargestGroupSource(true)},
      {"contexts, negated contexts, four premises and negative weights",
       Source({"<-9,9>", "A", "B", "C", "D", "E := Vysledek", "A : B => E (3)", "-A : -B & C => E (-9)",
               "-A & -B & -C & -D => E", "-D : A & B & C & D => E (0)", "B => A (-1)"})},
      {"the weight range as the absolute upper bound in 8 bits",
       Source({"<5,-300>", "A", "B", "A => B (-44)"})},
      {"no weight range and no rules", Source({"A := jen vyrok", "B"})},
      {"nothing at all", ""},
      {"every table full", FullTablesSource()},
      {"two statements concluded by every other of 300 rules", AlternatingRulesSource()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RoundTrip trip;
    ExpectRoundTrip(c.source, trip);
    std::vector<std::string> lines = SourceLines(trip.recovered);
    for (const std::string& expected : c.expectedLines) {
      // Compares whole lines, so an expected "Q" or "A" is met only by a statement declared alone,
      // without ":=" and a text after it.
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << trip.recovered;
    }
  }
}

TEST(RecoveredSource, NamesStatementsByTheFirstWordsOfTheirTexts) {
  // The expected names have ten characters at most. "Engine" stands alone because "EngineCrank"
  // would be 11. Two texts that share "Pacient" get the start of their next word too, PacientHor
  // and PacientRym. Where only the punctuation differs, the words can't tell the texts apart, and
  // a digit takes the tenth place.
  const struct {
    const char* id;
    std::vector<std::string> declarations;
    std::vector<std::string> expected;  // the recovered declarations
  } cases[] = {
      {"the first significant words, whole where they fit",
       {"A <35,42> := Jaka je teplota pacienta ve stupnich Celsia?", "B := Has symptom number 22 been observed?",
        "C := Does the engine crank when you turn the key?"},
       {"Teplota <35,42> := Jaka je teplota pacienta ve stupnich Celsia?",
        "Symptom22 := Has symptom number 22 been observed?", "Engine := Does the engine crank when you turn the key?"}},
      {"texts alike are named alike",
       {"A := Has symptom number 22 been observed?", "B := Has symptom number 23 been observed?",
        "C := Ma pacient horecku?", "D := Ma pacient rymu?"},
       {"Symptom22 := Has symptom number 22 been observed?", "Symptom23 := Has symptom number 23 been observed?",
        "PacientHor := Ma pacient horecku?", "PacientRym := Ma pacient rymu?"}},
      {"a word too long for a name is cut", {"A := Supercalifragilistic"}, {"Supercalif := Supercalifragilistic"}},
      {"a number only where two would clash",
       {"A := Is the exhaust smoke blue?", "B := Is the exhaust smoke blue!", "C := Is the exhaust smoke black?"},
       {"ExhaustSm2 := Is the exhaust smoke blue?", "ExhaustSm3 := Is the exhaust smoke blue!",
        "ExhaSmoBla := Is the exhaust smoke black?"}},
      {"only small words", {"A := Is it?"}, {"IsIt := Is it?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    RoundTrip trip;
    ExpectRoundTrip(Source(c.declarations), trip);
    std::vector<std::string> lines = SourceLines(trip.recovered);
    for (const std::string& expected : c.expected) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << trip.recovered;
    }
  }
}

TEST(RecoveredSource, IsTheSameEachTime) {
  CompilerSandbox sandbox;
  ASSERT_TRUE(CompileLines(sandbox, ReadFile(KBC_EXAMPLES "/diagnosis.kb")));
  // Both recoveries read the same tables without compiling in between, so a difference could come
  // only from the recovery itself.
  std::string first = RecoveredSource(PlanRecovery(sandbox.base));
  EXPECT_EQ(RecoveredSource(PlanRecovery(sandbox.base)), first);
}

TEST(RecoveredSource, SaysWhatTheBaseDoesNotShow) {
  // Plain RoundTripOf is enough, as the first test already compares the bases of this same
  // example.
  RoundTrip trip = RoundTripOf(ReadFile(KBC_EXAMPLES "/diagnosis.kb"));
  ASSERT_TRUE(trip.recompiled);
  const struct {
    const char* id;
    std::string expected;
  } comments[] = {
      {"what the source is", "; Zdrojovy text obnoveny programem kbc-show"},
      {"a goal and its rules", "; vyrok 10: cil; pravidla 4-6"},
      {"an intermediate conclusion", "; vyrok 9: pravidla 1-3"},
      {"a numeric group", "; skupina -1, numericka"},
      {"a plain group", "; skupina 2, nenumericka"},
      {"a rule in the words of its statements",
       "; pravidlo 5: ne \"Je pacient ockovan proti chripce?\" : \"Pacient ma virovou infekci\" & \"Boli pacienta\r\n"
       ";   hlava?\" => \"Pacient ma chripku\" (5)\r\n-PacientOck : PacientVir & Boli => PacientChr (5)\r\n"},
      {"the weight range as it is written", "\r\n<-10,10>  "},
  };
  for (const auto& c : comments) {
    SCOPED_TRACE(c.id);
    EXPECT_NE(trip.recovered.find(c.expected), std::string::npos) << trip.recovered;
  }
}

TEST(RecoveredSource, BreaksTheCommentOfARuleAtSpaces) {
  // Lines of 100 characters at most, broken at a space; a run of spaces
  // parts words as one space does; a word longer than a line is cut.
  const std::string x(120, 'x');
  const std::string y(97, 'y');
  std::string abcd = "abcd";
  // Gives 17 words of four letters with 16 spaces between them, 84 characters. After the 15 of `;
  // pravidlo 1: "` that makes 99, and the closing quote fills the line to exactly 100, so "&" must
  // go to the next.
  for (int k = 1; k < 17; ++k) abcd += " abcd";
  // A continuation line opens with a semicolon and three spaces. With the quote that is 5
  // characters, which leaves 95 for a word that has to be cut: `x` is split into 95 and 25, `y`
  // into 95 and 2. Where a line breaks at a run of spaces, the whole run is dropped.
  const struct {
    const char* id;
    std::string source;
    std::string expected;
  } cases[] = {
      {"runs of spaces", "<-5,5>\r\nA:=Ma  pacient   horecku ?\r\nB:=Jaka je teplota\r\nC:=Zaver\r\nA & B => C (1)\r\n",
       "; pravidlo 1: \"Ma pacient horecku ?\" & \"Jaka je teplota\" => \"Zaver\" (1)\r\n"},
      {"words longer than a line", "<-5,5>\r\nA:=" + x + " konec\r\nB:=" + y + "\r\nC:=Zaver\r\nA & B => C (1)\r\n",
       "; pravidlo 1:\r\n;   \"" + x.substr(0, 95) + "\r\n;   " + x.substr(95) + " konec\" &\r\n;   \"" + y.substr(0, 95) +
           "\r\n;   " + y.substr(95) + "\" => \"Zaver\" (1)\r\n"},
      {"a run of spaces where the line breaks",
       "<-5,5>\r\nA:=" + std::string(84, 'w') + "  " + std::string(20, 'z') + "\r\nB:=b\r\nC:=Zaver\r\nA & B => C (1)\r\n",
       "; pravidlo 1: \"" + std::string(84, 'w') + "\r\n;   " + std::string(20, 'z') + "\" & \"b\" => \"Zaver\" (1)\r\n"},
      {"a line filled to its end", "<-5,5>\r\nA:=" + abcd + "\r\nB:=b\r\nC:=Zaver\r\nA & B => C (1)\r\n",
       "; pravidlo 1: \"" + abcd + "\"\r\n;   & \"b\" => \"Zaver\" (1)\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    RoundTrip trip = RoundTripOf(c.source);
    ASSERT_TRUE(trip.recompiled) << trip.console;
    EXPECT_NE(trip.recovered.find(c.expected), std::string::npos) << trip.recovered;
  }
}

// Tables that no compilation leaves: the source is not worth compiling,
// but making it reads nothing outside the tables.
struct OddTables {
  const char* id;
  // A plain function pointer is enough because the lambdas in the test capture nothing.
  void (*fill)(KnowledgeBase& base);
};

// Fills the records from 1 to the table's end, since statements and rules are numbered from 1.
// With either 16-bit extreme as `value`, every link, firstRule and nextRule among them, names a
// rule or statement outside the tables, so a recovery that followed one unchecked would read past
// them.
void FillEveryFieldAtItsEnd(KnowledgeBase& base, std::int16_t value) {
  base.statementCount = kMaxStatements;
  base.ruleCount = kMaxRules;
  base.maxWeight = 255;
  for (int i = 1; i <= kMaxStatements; ++i) {
    Statement& s = base.statements[i];
    // Odd statements get a text of Q and even ones a text of semicolons, the character that opens
    // a comment line, both at 255 characters.
    s.text = std::string_view(std::string(255, i % 2 ? 'Q' : ';'));
    s.group = s.lowerBound = s.upperBound = s.firstRule = s.concludingRules = value;
    // Goals are set without regard to the rules, so the flag may contradict the other fields.
    s.isGoal = i % 3 == 0;
  }
  for (int i = 1; i <= kMaxRules; ++i) {
    Rule& r = base.rules[i];
    r.context = r.conclusion = r.nextRule = r.weight = value;
    for (StatementRef& premise : r.premises) premise = value;
  }
}

// What matters is that the recovery runs to its end on such tables; of the result only the closing
// CR LF is checked, and it is not compiled.
TEST(RecoveredSource, ReadsNothingOutsideTheTables) {
  const OddTables cases[] = {
      {"every number the lowest", [](KnowledgeBase& base) { FillEveryFieldAtItsEnd(base, std::numeric_limits<std::int16_t>::min()); }},
      {"every number the highest", [](KnowledgeBase& base) { FillEveryFieldAtItsEnd(base, std::numeric_limits<std::int16_t>::max()); }},
      {"every number zero", [](KnowledgeBase& base) { FillEveryFieldAtItsEnd(base, 0); }},
      {"texts of every byte", [](KnowledgeBase& base) {
         base.statementCount = 3;
         base.ruleCount = 1;
         std::string bytes;
         // Holds the bytes 1 to 255 in order. Statement i then skips the first i of them, so the
         // three texts differ and start with the bytes 2, 3 and 4.
         for (int b = 0; b < 255; ++b) bytes += static_cast<char>(b + 1);
         for (int i = 1; i <= 3; ++i) base.statements[i].text = std::string_view(bytes).substr(static_cast<std::size_t>(i));
         // One past the three statements, so the conclusion names a statement that is not there.
         base.rules[1].conclusion = 4;
       }},
  };
  for (const OddTables& c : cases) {
    SCOPED_TRACE(c.id);
    CompilerSandbox sandbox;
    // Written straight into the tables, as no source would compile to these values.
    c.fill(sandbox.base);
    std::string recovered = RecoveredSource(PlanRecovery(sandbox.base));
    EXPECT_TRUE(recovered.ends_with("\r\n"));
  }
}

// --- A bounded randomized round trip ---------------------------------------

// Sources of valid lines made from a fixed seed: the same sources on every
// run and every platform (the engine's raw numbers, no distributions).
struct Generator {
  std::mt19937 engine{20240517u};
  // Must be emptied for each new source, as RandomSource does, or names of earlier sources would
  // count as taken.
  std::set<std::string> keys;  // the names declared, as kbc compares them
};

// Gives 0 to bound - 1. A bound of 0 gives 0 without drawing a number, since a remainder by zero
// is undefined. Every other call moves the engine on, so a draw added or moved anywhere changes
// all that is generated after it.
unsigned Below(Generator& g, unsigned bound) { return bound == 0 ? 0 : static_cast<unsigned>(g.engine() % bound); }
bool OneIn(Generator& g, unsigned n) { return Below(g, n) == 0; }

// Spaces go first, then small letters become capitals, and only then is the key cut to ten:
// "Vysoka horecka" gives VYSOKAHORE. Cutting earlier would count the spaces among the ten.
std::string KeyOf(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c != ' ') key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return key.substr(0, 10);
}

// A name, with spaces sometimes, of letters and digits.
std::string RandomName(Generator& g) {
  static const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name;
  // A third of the names have one or two characters, the others up to 14, so that some run past
  // the ten that count.
  std::size_t length = OneIn(g, 3) ? 1 + Below(g, 2) : 1 + Below(g, 14);
  for (std::size_t k = 0; k < length; ++k) {
    // A space goes only between two characters, so a name neither starts nor ends with one. With
    // 14 characters and 13 spaces the longest name is 27.
    if (k > 0 && OneIn(g, 6)) name += ' ';
    name += kCharacters[Below(g, sizeof kCharacters - 1)];
  }
  return name;
}

// A text of any bytes but ';', CR and Ctrl-Z (which kbc reads as the end
// of the source), mostly words.
std::string RandomText(Generator& g, std::size_t longest) {
  static const char kWordy[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ 0123456789 ?!.,:=<>()&-";
  // One text in eight aims at the full length allowed, to fill its line; the others aim at 40
  // characters or fewer.
  std::size_t length = OneIn(g, 8) ? longest : Below(g, static_cast<unsigned>(std::min<std::size_t>(longest, 40)) + 1);
  std::string text;
  for (std::size_t k = 0; k < length; ++k) {
    if (OneIn(g, 25)) {
      char c = static_cast<char>(Below(g, 256));
      // A forbidden byte is left out and not drawn again, so the text may come out shorter than
      // `length`.
      if (c != ';' && c != '\r' && c != 26) text += c;
    } else {
      text += kWordy[Below(g, sizeof kWordy - 1)];
    }
  }
  return text;
}

std::string RandomBound(Generator& g) {
  // A quarter of the bounds come from the whole 16-bit range, -32768 to 32767, the rest from -100
  // to 100.
  int value = OneIn(g, 4) ? static_cast<int>(Below(g, 65536)) - 32768 : static_cast<int>(Below(g, 201)) - 100;
  if (OneIn(g, 5)) {
    static const char kHex[] = "0123456789ABCDEF";
    // The cast keeps the 16-bit pattern of a negative number: -1 is written $FFFF and -100 is
    // written $FF9C. The loop takes four bits at a time from the top, so there are four digits
    // even for small values.
    unsigned pattern = static_cast<std::uint16_t>(value);
    std::string hex = "$";
    for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(pattern >> shift) & 0xF];
    return hex;
  }
  return (OneIn(g, 3) ? " " : "") + std::to_string(value);
}

struct Declared {
  std::string name;  // as written
  bool numeric;
};

// One declaration of a new name, or nothing when the name is taken or the
// line would be too long.
bool RandomDeclaration(Generator& g, std::vector<std::string>& lines, std::vector<Declared>& declared) {
  std::string name = RandomName(g);
  // The key stays taken even if the line is given up further down; the only effect is that this
  // name is not used again in the source.
  if (!g.keys.insert(KeyOf(name)).second) return false;
  std::string line = name;
  bool numeric = false;
  if (OneIn(g, 3)) {
    std::string low = RandomBound(g);
    std::string high = RandomBound(g);
    line += Below(g, 2) ? " <" : "<";
    line += low + "," + high + ">";
    std::int16_t lo = 0;
    std::int16_t hi = 0;
    ParseInteger(low, lo);
    ParseInteger(high, hi);
    // The bounds are read back from their written form, hexadecimal or decimal. Both zero means a
    // plain statement, as with "X <0,0>" in the cases above, and RandomGroup relies on this to
    // keep the two kinds apart.
    numeric = lo != 0 || hi != 0;
    if (OneIn(g, 6)) line += " ignored";
  }
  if (!OneIn(g, 4)) {
    line += Below(g, 2) ? " :=" : ":=";
    // Has to come before the subtraction below: the sizes are unsigned, so a longer line would
    // wrap round to a huge length for the text.
    if (line.size() > kLongestLine) return false;
    line += RandomText(g, kLongestLine - line.size());
  }
  if (line.size() > kLongestLine) return false;
  lines.push_back(line);
  declared.push_back({name, numeric});
  return true;
}

// `declared` must not be empty. RandomSource sees to that: its first declaration finds no name
// taken and is far too short to be refused before its text. A conclusion is asked for with
// `negatable` false, as it takes no minus.
std::string RandomReference(Generator& g, const std::vector<Declared>& declared, bool negatable) {
  std::string reference = negatable && OneIn(g, 3) ? "-" : "";
  return reference + declared[Below(g, static_cast<unsigned>(declared.size()))].name;
}

std::string RandomRule(Generator& g, const std::vector<Declared>& declared, int maxWeight) {
  std::string rule;
  if (OneIn(g, 3)) rule += RandomReference(g, declared, true) + " : ";
  unsigned premises = 1 + Below(g, 4);
  for (unsigned p = 0; p < premises; ++p) rule += (p == 0 ? "" : " & ") + RandomReference(g, declared, true);
  rule += " => " + RandomReference(g, declared, false);
  // With a maxWeight of 5 the draw is 0 to 10 and the weight -5 to 5. The cast comes before the
  // subtraction, which would wrap in unsigned numbers. No length check is needed: six names of 27
  // characters with all signs and the weight make 190 at most.
  if (!OneIn(g, 4)) rule += " (" + std::to_string(static_cast<int>(Below(g, 2 * maxWeight + 1)) - maxWeight) + ")";
  return rule;
}

// A group of one kind; empty when no statement is of that kind.
std::string RandomGroup(Generator& g, const std::vector<Declared>& declared) {
  bool numeric = Below(g, 2) == 1;
  std::vector<std::string> kind;
  for (const Declared& d : declared) {
    if (d.numeric == numeric) kind.push_back(d.name);
  }
  if (kind.empty()) return {};
  std::string group = OneIn(g, 3) ? "Skupina (" : "(";
  unsigned members = 1 + Below(g, 6);
  // Members are drawn without setting aside those already used, so one statement may stand in a
  // group twice, and later groups may take members from earlier ones.
  for (unsigned m = 0; m < members; ++m) group += (m == 0 ? "" : ", ") + kind[Below(g, static_cast<unsigned>(kind.size()))];
  group += ")";
  return group.size() <= kLongestLine ? group : std::string{};
}

std::string RandomSource(Generator& g) {
  g.keys.clear();
  std::vector<std::string> lines;
  std::vector<Declared> declared;
  int maxWeight = 0;
  if (!OneIn(g, 6)) {
    int high = 1 + static_cast<int>(Below(g, 255));
    // Keeps the bound without its sign, while the line may write it with a minus: "<3,-20>" still
    // allows weights from -20 to 20.
    maxWeight = high;
    lines.push_back("<" + std::to_string(static_cast<int>(Below(g, 21)) - 10) + "," + (Below(g, 2) ? "-" : "") +
                    std::to_string(high) + ">");
  }
  unsigned statements = OneIn(g, 10) ? 200 : 1 + Below(g, 30);
  // Names may clash, above all the short ones, so the attempts are limited to four for each
  // statement wanted and the source may end up with fewer.
  for (unsigned attempt = 0; declared.size() < statements && attempt < 4 * statements; ++attempt) {
    RandomDeclaration(g, lines, declared);
    if (OneIn(g, 10)) lines.push_back("; komentar");
  }
  // Without a weight range there are no rules, only declarations and groups.
  unsigned rules = maxWeight == 0 ? 0 : Below(g, 40);
  unsigned groups = Below(g, 8);
  while (rules + groups > 0) {
    // Mixes the two kinds in proportion to what is left: with 6 rules and 2 groups to go, a rule
    // comes next three times in four. When one kind has run out, the comparison can only choose
    // the other, so neither count falls below zero.
    if (Below(g, rules + groups) < rules) {
      lines.push_back(RandomRule(g, declared, maxWeight));
      --rules;
    } else {
      std::string group = RandomGroup(g, declared);
      if (!group.empty()) lines.push_back(group);
      // Counted even when no group came out, or the loop might not end in a source with statements
      // of one kind only.
      --groups;
    }
  }
  return Source(lines);
}

TEST(RecoveredSource, CompilesBackToTheSameBaseForGeneratedSources) {
  // One generator serves all 300 sources, so source n depends on those before it; to see it again,
  // the loop must run from 0.
  Generator g;
  for (int n = 0; n < 300; ++n) {
    std::string source = RandomSource(g);
    SCOPED_TRACE("source " + std::to_string(n) + ":\n" + source);
    RoundTrip trip;
    ExpectRoundTrip(source, trip);
    // Stops at the first source that fails, since a fatal failure inside ExpectRoundTrip does not
    // end this test. The trace has already printed that source in full.
    if (HasFailure()) break;
  }
}

}  // namespace
