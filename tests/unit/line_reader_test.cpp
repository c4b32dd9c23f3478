#include "text/line_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/run_kbc.h"

namespace {

// The backend hands out at most this many bytes a read, like a pipe
// would, so line ends and skipped LFs fall across reads.
std::size_t readLimit = 0;

ssize_t LimitedRead(IoOperation operation, int fd, void* buffer, std::size_t size) {
  return kPosixBackend.read(operation, fd, buffer, readLimit != 0 && size > readLimit ? readLimit : size);
}

std::vector<std::string> ReadAllLines(const std::string& bytes, std::size_t limit, bool lfEndsLine = false) {
  TempDir dir;
  WriteFile(dir / "source", bytes);
  readLimit = limit;
  ioBackend.read = LimitedRead;
  static LineReader reader;
  StartReading(reader, open((dir / "source").c_str(), O_RDONLY), IoOperation::ReadSource);
  reader.lfEndsLine = lfEndsLine;
  std::vector<std::string> lines;
  Text line;
  while (!AtSourceEnd(reader)) {
    ReadLine(reader, line);
    lines.emplace_back(line.View());
  }
  close(reader.fd);
  ioBackend = kPosixBackend;
  return lines;
}

struct ReaderCase {
  const char* id;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(LineReader, FollowsTheLineRules) {
  const std::string line255(255, 'a');
  const ReaderCase cases[] = {
      {"empty source", "", {}},
      {"CR LF ends lines", "A\r\nB\r\n", {"A", "B"}},
      {"CR alone ends a line", "A\rB\r", {"A", "B"}},
      {"last line needs no end", "A\r\nB", {"A", "B"}},
      {"lone LF is a character", "A\nB\r\nC", {"A\nB", "C"}},
      {"LF after CR LF is a character", "A\r\n\nB", {"A", "\nB"}},
      {"CR CR LF has an empty line between", "A\r\r\nB", {"A", "", "B"}},
      {"blank lines", "\r\n\r\nA", {"", "", "A"}},
      {"exactly 255 characters", line255 + "\r\nB", {line255, "B"}},
      {"cut at 255, rest skipped", line255 + "xyz\r\nB", {line255, "B"}},
      {"Ctrl-Z inside a line ends it and the source", "A\r\nB\x1A" "C\r\nD", {"A", "B"}},
      {"Ctrl-Z at a line start ends the source", "A\r\n\x1A" "B", {"A"}},
      {"Ctrl-Z in the skipped rest ends the source", line255 + "x\x1A" "y\r\nB", {line255}},
      {"LF-only source is one cut line", "A\nB\nC\n", {"A\nB\nC\n"}},
  };
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    for (const ReaderCase& c : cases) {
      SCOPED_TRACE(std::string(c.id) + ", read limit " + std::to_string(limit));
      EXPECT_EQ(ReadAllLines(c.bytes, limit), c.lines);
    }
  }
}

TEST(LineReader, SkipsALongLineAcrossManyBuffers) {
  std::string bytes = ";" + std::string(3 * LineReader::kBufferSize + 17, 'x') + "\r\nB";
  std::vector<std::string> lines = ReadAllLines(bytes, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], ";" + std::string(254, 'x'));
  EXPECT_EQ(lines[1], "B");
}

TEST(LineReader, AtATerminalLfEndsALineToo) {
  EXPECT_EQ(ReadAllLines("A\nB\r\nC\rD", 0, true), (std::vector<std::string>{"A", "B", "C", "D"}));
}

}  // namespace
