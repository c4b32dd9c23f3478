// The server's diagnostics against the real kbc on random sources: the
// same error message on the same line, or none, and the same warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lsp/analyze.h"
#include "lsp/document.h"
#include "lsp/positions.h"
#include "lsp/server.h"
#include "system/text_encoding.h"
#include "tests/support/run_kbc.h"

namespace {

// Each source is a run of kbc. Under Wine a run costs some 80 ms and one
// process can start no more than some 1,900 others, so a Windows build
// tries a tenth of the sources. Under AddressSanitizer each source's
// server work (the text built again from ranged edits) costs some fifteen
// times as much, which would take the test near its time limit on a busy
// machine: such a build tries a quarter, and the plain build all of them.
constexpr int RunsOnThisSystem(int runs) {
#if defined(_WIN32)
  return runs / 10;
#elif defined(__SANITIZE_ADDRESS__)
  return runs / 4;
#else
  return runs;
#endif
}

// Sources made line by line from the pieces of the language, with its
// traps: names that agree in 10 characters, bad characters, negations,
// every separator in the wrong place, long lines and odd line ends.
class SourceMaker {
 public:
  explicit SourceMaker(std::uint32_t seed) : random_(seed) {}

  std::string Source() {
    std::string source;
    int lines = Below(14) + 1;
    if (Chance(0.8)) source += WeightRange() + LineEnd();
    for (int i = 0; i < lines; ++i) source += Line() + LineEnd();
    if (Chance(0.2)) source.resize(source.size() - 2);  // no last line end
    return source;
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  template <std::size_t N>
  const char* Pick(const char* const (&items)[N]) { return items[Below(N)]; }

  std::string Name() {
    static const char* const kNames[] = {"A", "b", "C", "Horecka", "hore cka", "Teplota", "TEPLOTA",
                                         "Temperature1", "TEMPERATURE2", "Vysoka horecka", "x1", "Kasel",
                                         "", " A ", "A-B", "C!", "\t", "\xc4\x8d" "aj", "Tlak", "tlak2"};
    return Pick(kNames);
  }
  std::string Number() {
    static const char* const kNumbers[] = {"0", "1", "-1", "7", "10", "11", "-10", "$A", "-$1", "65537", " 5",
                                           "5 ", "", "x", "300", "256", "40000", "+3", "- 2", "$"};
    return Pick(kNumbers);
  }
  std::string Interval() {
    std::string lo = Number();
    std::string hi = Number();
    switch (Below(8)) {
      case 0: return "<" + lo + hi + ">";
      case 1: return "<" + lo + "," + hi;
      default: return "<" + lo + "," + hi + ">";
    }
  }
  std::string WeightRange() { return Chance(0.9) ? "<-10,10>" : Interval(); }
  std::string Reference() {
    std::string reference(Chance(0.25) ? "-" : "");
    return reference.append(Name());
  }
  std::string Spaces() { return std::string(static_cast<std::size_t>(Below(3)), ' '); }

  std::string Declaration() {
    std::string line = Name();
    if (Chance(0.3)) line += " " + Interval();
    if (Chance(0.4)) line += " :=" + std::string(Chance(0.5) ? " Text vyroku" : "x => y (z)");
    return line;
  }
  std::string Rule() {
    std::string line;
    if (Chance(0.2)) line += Reference() + " : ";
    int premises = Below(6) + (Chance(0.1) ? 0 : 1);
    for (int i = 0; i < premises; ++i) {
      if (i > 0) line.append(" &").append(Spaces());
      line += Reference();
    }
    line.append(Spaces()).append("=>").append(Spaces()).append(Chance(0.1) ? "-" : "").append(Name());
    if (Chance(0.5)) line.append(" (").append(Number()).append(Chance(0.9) ? ")" : "");
    return line;
  }
  std::string Group() {
    std::string line = Chance(0.2) ? "Skupina (" : "(";
    int members = Below(4) + 1;
    for (int i = 0; i < members; ++i) {
      if (i > 0) line.append(",").append(Spaces());
      line += Name();
    }
    return line + (Chance(0.9) ? ")" : "");
  }
  std::string Line() {
    std::string line;
    switch (Below(10)) {
      case 0: line = ""; break;
      case 1: line = "; poznamka"; break;
      case 2: case 3: case 4: line = Declaration(); break;
      case 5: case 6: case 7: line = Rule(); break;
      case 8: line = Group(); break;
      default: line = WeightRange(); break;
    }
    if (Chance(0.1)) line += " ; komentar & => (";
    if (Chance(0.03)) line += std::string(260, Chance(0.5) ? ' ' : 'x');
    if (Chance(0.02)) line.insert(static_cast<std::size_t>(Below(static_cast<int>(line.size()) + 1)), "\x1a");
    return line;
  }
  std::string LineEnd() {
    if (Chance(0.9)) return "\r\n";
    return Chance(0.5) ? "\r" : "\n";
  }

  std::mt19937 random_;
};

std::vector<std::string> SplitCrLf(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find("\r\n", at);
    if (end == std::string::npos) end = output.size();
    lines.push_back(output.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Only a valid UTF-8 text reaches the server unchanged through JSON.
bool IsValidUtf8(const std::string& text) {
  std::string kept = Json(text).dump(-1, ' ', false, Json::error_handler_t::ignore);
  return Json::parse(kept).get<std::string>() == text;
}

// The message of the error diagnostic the server publishes, or "".
std::string PublishedError(const std::string& source) {
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  Json open = {{"jsonrpc", "2.0"},
               {"method", "textDocument/didOpen"},
               {"params", {{"textDocument", {{"uri", "file:///src.kb"}, {"version", 1}, {"text", source}}}}}};
  HandleMessage(state, open.dump());
  Json published = Json::parse(state.outbox.back());
  for (const Json& diagnostic : published["params"]["diagnostics"]) {
    if (diagnostic["severity"] == 1) return diagnostic["message"];
  }
  return "";
}

// The diagnostics the server publishes for the document opened with
// `source`, or built from nothing by ranged edits: the source cut at
// random (never inside a character or next to a line end) and its pieces
// typed in a random order, some with a line of junk after them that the
// next change of the same notification deletes.
Json Published(const std::string& source, std::mt19937* random = nullptr) {
  ServerState state;
  HandleMessage(state, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  Json open = {{"jsonrpc", "2.0"},
               {"method", "textDocument/didOpen"},
               {"params", {{"textDocument", {{"uri", "file:///src.kb"}, {"version", 1},
                                             {"text", random == nullptr ? source : ""}}}}}};
  HandleMessage(state, open.dump());
  if (random == nullptr) return Json::parse(state.outbox.back())["params"]["diagnostics"];
  auto cuttable = [&](std::size_t at) {
    auto lineEnd = [&](std::size_t i) { return source[i] == '\r' || source[i] == '\n'; };
    return !lineEnd(at - 1) && !lineEnd(at) && (static_cast<unsigned char>(source[at]) & 0xC0) != 0x80;
  };
  std::vector<std::size_t> cuts{0};
  for (std::size_t at = 1; at < source.size(); ++at) {
    if ((*random)() % 6 == 0 && cuttable(at)) cuts.push_back(at);
  }
  cuts.push_back(source.size());
  std::vector<std::size_t> order(cuts.size() - 1);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), *random);
  std::vector<bool> typed(order.size(), false);
  std::string text;
  auto position = [&](std::size_t offset) {
    Position p = PositionOf(text, IndexLines(text), offset, PositionEncoding::Utf16);
    return Json{{"line", p.line}, {"character", p.character}};
  };
  int version = 1;
  for (std::size_t piece : order) {
    std::size_t at = 0;  // where the piece goes: after the pieces before it typed so far
    for (std::size_t i = 0; i < piece; ++i) at += typed[i] ? cuts[i + 1] - cuts[i] : 0;
    std::string inserted = source.substr(cuts[piece], cuts[piece + 1] - cuts[piece]);
    bool junk = (*random)() % 3 == 0;
    Json changes = Json::array();
    Json here = position(at);
    changes.push_back({{"range", {{"start", here}, {"end", here}}}, {"text", junk ? inserted + "#\r\n#" : inserted}});
    text.insert(at, junk ? inserted + "#\r\n#" : inserted);
    if (junk) {
      std::size_t from = at + inserted.size();
      changes.push_back({{"range", {{"start", position(from)}, {"end", position(from + 4)}}}, {"text", ""}});
      text.erase(from, 4);
    }
    typed[piece] = true;
    Json change = {{"jsonrpc", "2.0"},
                   {"method", "textDocument/didChange"},
                   {"params", {{"textDocument", {{"uri", "file:///src.kb"}, {"version", ++version}}},
                               {"contentChanges", changes}}}};
    HandleMessage(state, change.dump());
  }
  EXPECT_EQ(state.documents.at("file:///src.kb").text, source);
  return Json::parse(state.outbox.back())["params"]["diagnostics"];
}

TEST(LspDifferential, AgreesWithKbcOnRandomSources) {
  TempDir dir;
  SourceMaker maker(20261222);
  std::mt19937 random(20261225);
  constexpr int kSources = RunsOnThisSystem(3000);
  int failures = 0;
  for (int i = 0; i < kSources && failures < 5; ++i) {
    std::string source = maker.Source();
    WriteFile(dir / "src.kb", source);
    KbcRun kbc = RunKbc({{"src.kb"}, "", dir.Path()});
    std::vector<std::string> lines = SplitCrLf(kbc.output);
    std::vector<std::string> warnings;
    std::string error;
    std::uint64_t errorLine = 0;
    if (kbc.status == 1) {
      ASSERT_FALSE(lines.empty());
      std::string last = lines.back();
      lines.pop_back();
      errorLine = std::stoull(last.substr(std::string("Na radku c.").size()));
    }
    for (const std::string& line : lines) {
      if (line.starts_with("Varovani : ")) {
        warnings.push_back(line);
      } else {
        error += (error.empty() ? "" : "\n") + line;
      }
    }
    DocumentAnalysis analysis = AnalyzeDocument(source);
    std::vector<std::string> serverWarnings;
    for (const CompilerMessage& warning : analysis.warnings) serverWarnings.push_back(warning.text);
    std::ostringstream shown;
    for (unsigned char c : source) shown << (c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c));
    SCOPED_TRACE("source " + std::to_string(i) + ": " + shown.str());
    bool agrees = analysis.failed == (kbc.status == 1) && analysis.error.text == error &&
                  (!analysis.failed || analysis.error.line.number == errorLine) && serverWarnings == warnings;
    if (agrees && analysis.failed && IsValidUtf8(source) && IsValidUtf8(error)) agrees = PublishedError(source) == error;
    // Reached by edits, the text gets the very diagnostics it gets opened.
    if (agrees && IsValidUtf8(source)) agrees = Published(source, &random).dump() == Published(source).dump();
    EXPECT_TRUE(agrees) << "kbc: status " << kbc.status << ", line " << errorLine << ", error \"" << error
                        << "\"\nserver: line " << analysis.error.line.number << ", error \"" << analysis.error.text
                        << "\"";
    failures += !agrees;
  }
}

// The source with Czech letters where the language allows any bytes: in
// comments, display texts, and before a group's '(', where they lengthen
// the line to about 230 bytes in a code page and past 255 in UTF-8.
std::string Czech(std::string source) {
  const std::string letters = "\xc4\x9b\xc5\xa1\xc4\x8d\xc5\x99\xc5\xbe\xc3\xbd\xc3\xa1\xc3\xad\xc3\xa9\xc5\xaf";
  const std::pair<std::string, std::string> kWords[] = {
      {"komentar", "koment\xc3\xa1\xc5\x99 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd"},
      {"Text vyroku", "Text v\xc3\xbdroku " + letters},
      {"Skupina", "Skupina " + letters + letters + letters + std::string(160, ' ')}};
  for (const auto& [word, czech] : kWords) {
    for (std::size_t at = source.find(word); at != std::string::npos; at = source.find(word, at + czech.size())) {
      source.replace(at, word.size(), czech);
    }
  }
  return source;
}

// One conversion of the whole text; false when it fails anywhere.
bool Convert(const char* to, const char* from, const std::string& text, std::string& converted) {
  return ConvertText(to, from, text, converted) == TextConversion::Done;
}

struct Encoding {
  const char* id;
  const char* iconvName;  // of the file
  bool byteOrderMark;
};

// kbc compiles the file, in its encoding; the server is given the text the
// editor shows and told the encoding: the same error on the same line, or
// none, and the same warnings, each as the editor shows the bytes.
TEST(LspDifferential, JudgesTheFilesBytesInItsEncoding) {
  const Encoding encodings[] = {{"cp1250", "CP1250", false},
                                {"iso-8859-2", "ISO-8859-2", false},
                                {"cp852", "CP852", false},
                                {"utf-8", "UTF-8", true}};
  TempDir dir;
  SourceMaker maker(20261225);
  constexpr int kSources = RunsOnThisSystem(800);
  int failures = 0;
  for (int i = 0; i < kSources && failures < 5; ++i) {
    std::string text = Czech(maker.Source());
    const Encoding& encoding = encodings[i % std::size(encodings)];
    std::string file;
    // Invalid UTF-8 cannot come from an editor, nor a letter the code page lacks.
    if (!IsValidUtf8(text) || !Convert(encoding.iconvName, "UTF-8", text, file)) continue;
    if (encoding.byteOrderMark) file = "\xEF\xBB\xBF" + file;
    WriteFile(dir / "src.kb", file);
    KbcRun kbc = RunKbc({{"src.kb"}, "", dir.Path()});
    std::string output;
    ASSERT_TRUE(Convert("UTF-8", encoding.iconvName, kbc.output, output));
    std::vector<std::string> lines = SplitCrLf(output);
    std::uint64_t errorLine = 0;
    if (kbc.status == 1) {
      ASSERT_FALSE(lines.empty());
      errorLine = std::stoull(lines.back().substr(std::string("Na radku c.").size()));
      lines.pop_back();
    }
    std::string error;
    std::vector<std::string> warnings;
    for (const std::string& line : lines) {
      if (line.starts_with("Varovani : ")) {
        warnings.push_back(line);
      } else {
        error += (error.empty() ? "" : "\n") + line;
      }
    }
    OpenDocument document;
    document.text = text;
    document.format.encoding = encoding.id;
    document.format.byteOrderMark = encoding.byteOrderMark;
    Reanalyze(document);
    const DocumentAnalysis& analysis = document.analysis;
    std::vector<std::string> serverWarnings;
    for (const CompilerMessage& warning : analysis.warnings) serverWarnings.push_back(Shown(document, warning.text));
    SCOPED_TRACE(std::string("source ") + std::to_string(i) + " in " + encoding.id + ": " + text);
    bool agrees = analysis.failed == (kbc.status == 1) && Shown(document, analysis.error.text) == error &&
                  (!analysis.failed || analysis.error.line.number == errorLine) && serverWarnings == warnings;
    EXPECT_TRUE(agrees) << "kbc: status " << kbc.status << ", line " << errorLine << ", error \"" << error
                        << "\"\nserver: line " << analysis.error.line.number << ", error \""
                        << Shown(document, analysis.error.text) << "\"";
    failures += !agrees;
  }
}

}  // namespace
