#include "text/line_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "system/posix/backend.h"
#include "tests/support/run_kbc.h"
#include "text/text_helpers.h"

namespace {

// The backend hands out at most this many bytes a read, like a pipe
// would, so line ends and skipped LFs fall across reads.
std::size_t readLimit = 0;

ssize_t LimitedRead(IoOperation operation, int fd, void* buffer, std::size_t size) {
  return kPosixBackend.read(operation, fd, buffer, readLimit != 0 && size > readLimit ? readLimit : size);
}

// One reader for every test, as the compiler has one: its buffer keeps
// the bytes of the source read before, past what the next one fills.
LineReader reader;

// The number of the line that LineHeldLf told of in the last reading, or
// 0; a second one told of is kept as a wrong line number.
std::uint64_t lfLine = 0;

// Each line read whose editor's line (EditorLineOf) is not 1 + the LFs
// before it, as "line N: E, not F", in the last reading.
std::vector<std::string> editorLineFaults;
// The LFs before `countedTo` in the bytes of the last reading: counted on
// from the previous line's start, so that a reading stays linear.
std::uint64_t countedTo = 0;
std::uint64_t lfsCounted = 0;

void CheckEditorLine(const std::string& bytes, std::uint64_t number) {
  std::uint64_t start = InputOffset(reader);
  lfsCounted += static_cast<std::uint64_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(countedTo),
                                                      bytes.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
  countedTo = start;
  std::uint64_t lfs = lfsCounted;
  std::uint64_t editor = EditorLineOf(reader, number);
  if (editor != lfs + 1) {
    editorLineFaults.push_back("line " + std::to_string(number) + ": " + std::to_string(editor) + ", not " +
                               std::to_string(lfs + 1));
  }
}

// Reads all of `bytes` line by line. With `skipBlank` the blank and
// comment lines are skipped where they lie, as the compiler skips them,
// and only the lines it compiles are kept, each after its line number.
std::vector<std::string> ReadAllLines(const std::string& bytes, std::size_t limit, bool atTerminal = false,
                                      bool skipBlank = false) {
  TempDir dir;
  WriteFile(dir / "source", bytes);
  readLimit = limit;
  ioBackend.read = LimitedRead;
  StartReading(reader, open((dir / "source").c_str(), O_RDONLY), IoOperation::ReadSource);
  if (atTerminal) {
    reader.atTerminal = true;
    ReadOnAsSource(reader, IoOperation::ReadSource);
  }
  std::vector<std::string> lines;
  std::uint64_t number = 0;
  lfLine = 0;
  editorLineFaults.clear();
  countedTo = 0;
  lfsCounted = 0;
  Text line;
  while (!AtSourceEnd(reader)) {
    if (std::uint64_t skipped = skipBlank ? SkipBlankLines(reader) : 0) {
      number += skipped;
      continue;
    }
    ++number;
    CheckEditorLine(bytes, number);
    ReadLine(reader, line);
    if (LineHeldLf(reader)) lfLine = lfLine == 0 ? number : ~std::uint64_t{0};
    if (!skipBlank) {
      lines.emplace_back(line.View());
    } else if (!IsBlankOrComment(line)) {  // as the compiler still ignores it
      lines.push_back(std::to_string(number) + ":" + std::string(line.View()));
    }
  }
  close(reader.fd);
  ioBackend = kPosixBackend;
  return lines;
}

// What skipping must give: every line read, the blank and comment lines
// (as far as the 255 characters kept show) left out.
std::vector<std::string> LinesToCompile(const std::string& bytes, std::size_t limit) {
  std::vector<std::string> kept;
  std::uint64_t number = 0;
  for (const std::string& line : ReadAllLines(bytes, limit)) {
    ++number;
    if (!IsBlankOrComment(line)) kept.push_back(std::to_string(number) + ":" + line);
  }
  return kept;
}

struct ReaderCase {
  const char* id;
  std::string bytes;
  std::vector<std::string> lines;
};

// A source whose first line ends with a CR.
TEST(LineReader, FollowsTheCrLineRules) {
  const std::string line255(255, 'a');
  const ReaderCase cases[] = {
      {"empty source", "", {}},
      {"CR LF ends lines", "A\r\nB\r\n", {"A", "B"}},
      {"CR alone ends a line", "A\rB\r", {"A", "B"}},
      {"last line needs no end", "A\r\nB", {"A", "B"}},
      {"lone LF is a character", "X\r\nA\nB\r\nC", {"X", "A\nB", "C"}},
      {"lone LF at the end", "X\r\nA\n", {"X", "A\n"}},
      {"LF after CR LF is a character", "A\r\n\nB", {"A", "\nB"}},
      {"CR CR LF has an empty line between", "A\r\r\nB", {"A", "", "B"}},
      {"blank lines", "\r\n\r\nA", {"", "", "A"}},
      {"exactly 255 characters", line255 + "\r\nB", {line255, "B"}},
      {"cut at 255, rest skipped", line255 + "xyz\r\nB", {line255, "B"}},
      {"Ctrl-Z inside a line ends it and the source", "A\r\nB\x1A" "C\r\nD", {"A", "B"}},
      {"Ctrl-Z at a line start ends the source", "A\r\n\x1A" "B", {"A"}},
      {"Ctrl-Z in the skipped rest ends the source", line255 + "x\x1A" "y\r\nB", {line255}},
      {"the first line cut at 255 ends at a CR", line255 + "xyz\r\nA\nB", {line255, "A\nB"}},
  };
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    for (const ReaderCase& c : cases) {
      SCOPED_TRACE(std::string(c.id) + ", read limit " + std::to_string(limit));
      EXPECT_EQ(ReadAllLines(c.bytes, limit), c.lines);
      EXPECT_EQ(editorLineFaults, std::vector<std::string>{});
    }
  }
}

// A source whose first line ends with an LF, and a terminal.
TEST(LineReader, FollowsTheUnixLineRules) {
  const std::string line255(255, 'a');
  const ReaderCase cases[] = {
      {"LF ends lines", "A\nB\n", {"A", "B"}},
      {"CR LF and a lone CR end lines too", "A\nB\r\nC\rD", {"A", "B", "C", "D"}},
      {"LF CR gives an empty line", "A\n\rB", {"A", "", "B"}},
      {"CR CR LF gives an empty line", "A\nB\r\r\nC", {"A", "B", "", "C"}},
      {"an empty first line", "\nA\r\nB", {"", "A", "B"}},
      {"last line needs no end", "A\nB", {"A", "B"}},
      {"cut at 255, rest skipped", line255 + "xyz\nB\n", {line255, "B"}},
      {"the first line cut at 255 ends at an LF", line255 + "x\ny\rB", {line255, "y", "B"}},
      {"Ctrl-Z inside a line ends it and the source", "A\nB\x1A" "C\nD", {"A", "B"}},
      {"no line end at all", "A B", {"A B"}},
  };
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    for (const ReaderCase& c : cases) {
      SCOPED_TRACE(std::string(c.id) + ", read limit " + std::to_string(limit));
      EXPECT_EQ(ReadAllLines(c.bytes, limit), c.lines);
      EXPECT_EQ(editorLineFaults, std::vector<std::string>{});
      EXPECT_EQ(lfLine, 0u);
    }
  }
}

struct LfCase {
  const char* id;
  std::string bytes;
  std::uint64_t lfLine;  // the line told of, or 0
};

// With CR line ends, the first line that holds an LF is told of once, by
// its number, wherever the LF lies in it, and a comment line too.
TEST(LineReader, TellsOfTheFirstLineThatHoldsAnLf) {
  const LfCase cases[] = {
      {"none", "A\r\nB\r\n\r\n", 0},
      {"in the middle", "A\r\nB\r\nC\nD\r\nE\nF\r\n", 3},
      {"at the end", "A\r\nB\r\nC\n", 3},
      {"in a comment line", "A\r\n; note\nB => C\r\n", 2},
      {"in a blank line", "A\r\n   \n\r\n", 2},
      {"an LF alone after CR LF", "A\r\n\nB\r\n", 2},
      {"in the rest past 255", "A\r\n;" + std::string(300, 'x') + "\nB\r\n", 2},
      {"with LF line ends there is none", "A\nB\r\nC\n", 0},
  };
  for (bool skipBlank : {false, true}) {
    for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
      for (const LfCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + ", read limit " + std::to_string(limit) +
                     (skipBlank ? ", skipping blank lines" : ""));
        ReadAllLines(c.bytes, limit, false, skipBlank);
        EXPECT_EQ(lfLine, c.lfLine);
      }
    }
  }
}

// Reads `bytes` from memory; each line comes after the offset in the
// input at which it starts.
std::vector<std::string> ReadMemoryLines(const std::string& bytes) {
  StartReadingMemory(reader, bytes);
  std::vector<std::string> lines;
  Text line;
  while (!AtSourceEnd(reader)) {
    std::uint64_t start = InputOffset(reader);
    ReadLine(reader, line);
    lines.push_back(std::to_string(start) + ":" + std::string(line.View()));
  }
  return lines;
}

TEST(LineReader, ReadsMemoryLikeAFileAndTellsWhereEachLineStarts) {
  const std::string line255(255, 'a');
  const ReaderCase cases[] = {
      {"empty source", "", {}},
      {"CR LF, the LF skipped", "A\r\nB\r\n", {"0:A", "3:B"}},
      {"CR alone", "A\rB", {"0:A", "2:B"}},
      {"lone LF after a CR first line is a character", "A\r\nB\nC\r\nD", {"0:A", "3:B\nC", "8:D"}},
      {"LF first line: Unix lines", "A\nB\r\nC", {"0:A", "2:B", "5:C"}},
      {"CR CR LF", "A\r\r\nB", {"0:A", "2:", "4:B"}},
      {"rest past 255 skipped", line255 + "xyz\r\nB", {"0:" + line255, "260:B"}},
      {"Ctrl-Z ends the source", "A\r\nB\x1A" "C\r\nD", {"0:A", "3:B"}},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ReadMemoryLines(c.bytes), c.lines);
  }
  // Across buffer fills, and the same lines as from a file.
  std::string large;
  while (large.size() < 2 * LineReader::kBufferSize + 100) {
    large += std::to_string(large.size());
    large += "\r\n";
  }
  std::vector<std::string> fromMemory = ReadMemoryLines(large);
  std::vector<std::string> fromFile = ReadAllLines(large, 0);
  ASSERT_EQ(fromMemory.size(), fromFile.size());
  for (std::size_t i = 0; i < fromFile.size(); ++i) {
    const std::string& line = fromFile[i];
    ASSERT_EQ(fromMemory[i], line + ":" + line);  // each line is its own offset
  }
}

TEST(LineReader, SkipsALongLineAcrossManyBuffers) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) about "x" + string here.
  std::string bytes(1, ';');
  bytes.append(3 * LineReader::kBufferSize + 17, 'x').append("\r\nB");
  std::vector<std::string> lines = ReadAllLines(bytes, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(1, ';').append(254, 'x'));
  EXPECT_EQ(lines[1], "B");
}

// Lines of every kind, with their CRs moved across the 64-byte blocks and
// the buffer's end that the skipping works in, and a buffer that still
// holds CRs from the source before past the end of this one.
// One table of lines for the language's rule (IsBlankOrComment in
// text/text_helpers.h) and the reader's fast path (SkipBlankLines, which
// asks IsBlankLine in text/line_reader.cpp), which must give the same
// answer: the fast path skips a line exactly when the rule calls it blank.
TEST(LineReader, SkipsALineExactlyWhenTheRuleCallsItBlank) {
  const std::string spaces255(255, ' ');
  const struct {
    const char* id;
    std::string line;
    bool blank;
    // Blank as the line keeps it, but what is cut could change what it
    // compiles: ReadLine reads it, so that the compiler can tell of it.
    bool leftToReadLine = false;
  } cases[] = {
      {"empty", "", true},
      {"spaces", "   ", true},
      {"a comment", "; note", true},
      {"spaces, then a comment", "   ;x", true},
      {"a comment holding a statement", ";A := x", true},
      {"a statement", "A", false},
      {"spaces, then a statement", "  A ; note", false},
      {"a tab is no space", "\t", false},
      {"a tab before a comment", "\t; note", false},
      {"255 spaces, then a character past what a line keeps", spaces255 + "A", true, true},
      {"255 spaces, then spaces and a comment past it", spaces255 + "  ;A", true},
      {"254 spaces and a character", std::string(254, ' ') + "A", false},
      {"254 spaces and a comment", std::string(254, ' ') + ";", true},
      {"a byte of 128 and above", "\xE8", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_EQ(IsBlankOrComment(std::string_view(c.line).substr(0, kLineLength)), c.blank);
    for (const char* end : {"\r\n", "\n"}) {
      // The first line end decides the rules of the rest: a first line
      // "X" of the same end comes first.
      std::string source = std::string("X") + end + c.line + end + "B" + end;
      StartReadingMemory(reader, source);
      Text line;
      ReadLine(reader, line);
      ASSERT_FALSE(AtSourceEnd(reader));
      EXPECT_EQ(SkipBlankLines(reader), c.blank && !c.leftToReadLine ? 1u : 0u) << (end[0] == '\r' ? "CR LF" : "LF");
    }
  }
}

TEST(LineReader, SkipsExactlyTheBlankAndCommentLines) {
  const std::string mixed = std::string("\r\n   \r\n    ; indented\r\nA := x\r\n;\r\r\n\n; after LF\r\n") +
                            std::string(300, ' ') + "X\r\n" + std::string(254, ' ') + "Y\r\n" +
                            std::string(250, ' ') + ";" + std::string(10, 'z') + "\r\n\t; tab\r\n;last";
  std::vector<std::string> sources;
  for (std::size_t pad = 0; pad < 140; ++pad) sources.push_back(std::string(";").append(pad, 'x') + "\r\n" + mixed);
  std::string nearBufferEnd;
  while (nearBufferEnd.size() < LineReader::kBufferSize - 3) nearBufferEnd.append(";").append(60, 'c').append("\r\n");
  for (const char* tail : {"\r\nB\r\n", "  ; split comment\r\nB", "B\x1A", "; ends at Ctrl-Z\x1A" "C\r\n"}) {
    sources.push_back(nearBufferEnd + tail);
  }
  // Lines that hold LFs and lines that end at a lone CR after the first
  // LF was told of, blank and not.
  std::string lfsAfterTheFirst = "X\r\n";
  lfsAfterTheFirst.append(mixed).append("\r\n;\n\r\n  ;\n\n\r\r\r\nA\nB\r\rC\r\n").append(mixed);
  sources.push_back(lfsAfterTheFirst);
  sources.push_back(std::string(LineReader::kBufferSize, '\r'));
  sources.push_back("; short\r\nB\r\n");  // read over the CRs above
  // The same with Unix line ends: every CR LF an LF.
  for (std::size_t i = 0, count = sources.size(); i < count; ++i) {
    std::string lf;
    for (std::size_t at = 0; at < sources[i].size(); ++at) {
      if (sources[i].compare(at, 2, "\r\n") != 0) lf += sources[i][at];
    }
    sources.push_back(lf);
  }
  sources.push_back(std::string(LineReader::kBufferSize, '\n'));
  sources.push_back("; short\nB\n");  // read over the LFs above
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      SCOPED_TRACE("source " + std::to_string(i) + ", read limit " + std::to_string(limit));
      std::vector<std::string> skipping = ReadAllLines(sources[i], limit, false, true);
      // Skipping keeps the editor's count of every line it leaves.
      ASSERT_EQ(editorLineFaults, std::vector<std::string>{});
      std::uint64_t lfLineSkipping = lfLine;
      ASSERT_EQ(skipping, LinesToCompile(sources[i], limit));
      ASSERT_EQ(lfLineSkipping, lfLine);
    }
  }
}

TEST(LineReader, AtATerminalLfEndsALineToo) {
  EXPECT_EQ(ReadAllLines("A\r\nB\nC\rD", 0, true), (std::vector<std::string>{"A", "B", "C", "D"}));
}

}  // namespace

namespace {

// Whether the cut of a line's first 255 characters changes what it
// compiles: what ReadLine tells of the cut, and CutChangesLine's answer.
TEST(LineReader, TellsWhetherTheCutOfALongLineChangesWhatItCompiles) {
  const std::string spaces(300, ' ');
  const struct {
    const char* id;
    std::string line;
    bool changes;
  } cases[] = {
      {"exactly 255 characters", "A := " + std::string(250, 'x'), false},
      {"a name and spaces", "A" + spaces, false},
      {"a text keeps its spaces", "A := x" + spaces, true},
      {"a rule loses its weight", "A & B => C" + std::string(250, ' ') + "(3)", true},
      {"the weight in the comment", "A & B => C" + std::string(250, ' ') + ";(3)", false},
      {"spaces, then the comment", "A & B => C" + std::string(250, ' ') + "   ;(3)", false},
      {"a text's spaces before the comment", "A := x" + std::string(250, ' ') + "  ;z", true},
      {"the comment starts before the cut", "A ; " + std::string(300, 'x'), false},
      {"a declaration lost after 255 spaces", spaces + "E", true},
      {"a separator across the cut", "A :" + std::string(252, ' ') + "= x", true},
      {"a tab is no space", "A" + spaces + "\t", true},
  };
  for (std::size_t limit : {std::size_t{0}, std::size_t{7}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.id) + ", read limit " + std::to_string(limit));
      TempDir dir;
      WriteFile(dir / "source", "X\r\n" + c.line + "\r\nB\r\n");
      readLimit = limit;
      ioBackend.read = LimitedRead;
      StartReading(reader, open((dir / "source").c_str(), O_RDONLY), IoOperation::ReadSource);
      Text line;
      ReadLine(reader, line);
      ReadLine(reader, line);
      EXPECT_EQ(CutChangesLine(line, reader.cut), c.changes);
      EXPECT_EQ(reader.cut.length, c.line.size() > 255 ? c.line.size() - 255 : 0);
      ReadLine(reader, line);
      EXPECT_EQ(line.View(), "B");
      close(reader.fd);
      ioBackend = kPosixBackend;
    }
  }
}

}  // namespace
