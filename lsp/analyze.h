// What the compiler makes of one document held in memory: its error, its
// warnings, and where every statement, name, rule and group stands. This
// unit alone knows the compiler's tables; the rest of the server works on
// the plain record it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/compile_observer.h"
#include "base/message_sink.h"

/// Bytes [begin, end) of the document.
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

/// One line as the compiler reads it: its number, counted as the compiler
/// counts lines, and the bytes it keeps (at most 255).
struct SourceLine {
  std::uint64_t number = 0;
  ByteRange bytes;
};

struct AnalyzedStatement {
  SourceLine line;          // the declaration
  ByteRange name;           // the name as written, without the spaces around it
  std::string normalName;   // spaces removed, upper case, not cut
  std::string storedName;   // the 10 characters the base keeps
  std::string text;         // the display text
  std::int16_t lowerBound = 0;
  std::int16_t upperBound = 0;
  bool numeric = false;
  bool isGoal = false;      // as the compilation left it
  std::int16_t group = 0;
};

/// The largest file a document may have for the server to compile it:
/// the records below keep its offsets in 32 bits.
inline constexpr std::size_t kLargestDocument = 0xFFFFFFFF;

/// A name in a rule or group line. A hostile document holds one for
/// every two of its bytes, so the record is kept to 12 bytes: its offset
/// in 32 bits (a document is at most kLargestDocument bytes), its length
/// in 8 (a name lies in the at most 255 bytes the compiler keeps of a
/// line), its statement in 8 (a base holds at most 200), its line as an
/// index. Its normal form is computed from the document's bytes where it
/// is needed (NormalNameOf).
struct NameOccurrence {
  std::uint32_t begin = 0;      // the name, without the spaces around it
  std::uint32_t line = 0;       // in DocumentAnalysis::nameLines
  std::uint8_t length = 0;
  std::uint8_t statement = 0;   // 1-based; 0 when it resolved to none
  NameRole role = NameRole::Premise;
  bool negated = false;
};

struct AnalyzedRule {
  SourceLine line;
  int number = 0;
  int conclusion = 0;
};

/// A group line; its names are the occurrences [firstName, firstName +
/// names), its members those of them that resolved to a statement.
struct AnalyzedGroup {
  SourceLine line;
  int number = 0;           // > 0 plain, < 0 numeric
  std::uint32_t firstName = 0;
  std::uint32_t names = 0;
};

/// A message of the compiler: the error's lines, or one warning.
struct CompilerMessage {
  SourceLine line;          // line 0 for a warning about the whole base
  std::string text;         // one line, or the error's lines joined by '\n'
  ByteRange range;          // the offending piece where known, else the line's bytes
  /// Which message it is (an error's first line), and of how many lines.
  MessageId id = MessageId::UnknownCharacter;
  std::size_t lines = 1;
};

/// A line cut to 255 characters: what is cut.
struct CutLine {
  SourceLine line;
  ByteRange cut;
};

/// The most diagnostics one document gets, and so the most warnings an
/// analysis keeps: a hostile document may give one for every two bytes.
inline constexpr std::size_t kMostDiagnostics = 1000;

struct DocumentAnalysis {
  bool failed = false;      // an error stopped the compilation
  CompilerMessage error;    // when failed
  std::vector<CompilerMessage> warnings;  // the first kMostDiagnostics
  std::size_t warningsLeftOut = 0;        // and how many more there were
  std::vector<AnalyzedStatement> statements;  // statement i at index i - 1
  std::vector<NameOccurrence> occurrences;    // in document order
  std::vector<SourceLine> nameLines;          // the lines that hold them, in order
  std::vector<AnalyzedRule> rules;
  std::vector<AnalyzedGroup> groups;
  bool hasWeightRange = false;
  SourceLine weightRangeLine;
  int maxWeight = 0;
  /// A declaration refused because its name, cut to 10 characters, was
  /// taken: its name and normal form (range empty when there is none).
  ByteRange refusedName;
  std::string refusedNormalName;
  std::vector<CutLine> cutLines;  // lines whose cut changes what they compile (CutChangesLine)
};

/// Where an occurrence's name stands, and its line.
ByteRange NameRange(const NameOccurrence& occurrence);
const SourceLine& NameLine(const DocumentAnalysis& analysis, const NameOccurrence& occurrence);
/// The normal form of an occurrence's name, from the bytes analyzed.
std::string NormalNameOf(std::string_view bytes, const NameOccurrence& occurrence);

/// The normal form of a name by the compiler's rules (spaces dropped,
/// letters upper-cased, not cut), or "" when it holds a byte that no name
/// may hold.
std::string NormalName(std::string_view name);

/// One line as the compiler splits the source: where it begins, where its
/// characters end (past the 255 kept), where the next line begins.
struct LineSpan {
  std::size_t begin = 0;
  std::size_t contentEnd = 0;
  std::size_t next = 0;
};

/// The first line at or after `from` (a line's start) that declares a
/// statement whose name, cut to 10 characters, is `key`, and the line
/// before it; false when no line of the source does.
bool FindDeclaration(std::string_view bytes, std::size_t from, std::string_view key, LineSpan& found,
                     LineSpan& before);

/// The offsets of the LFs without a CR before them, which the compiler
/// reads as characters of their lines: in a source whose first line ends
/// with a CR (in any other, none).
std::vector<std::size_t> LfsWithoutCr(std::string_view text);

/// Compiles `bytes` as a source, in memory and without output of any
/// kind, and says what the compiler found.
DocumentAnalysis AnalyzeDocument(std::string_view bytes);
