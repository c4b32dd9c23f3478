// The frames of the protocol as they come over a pipe: every frame the
// reader takes, and where a malformed one leaves the stream.
#include "lsp/message_stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string Frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Every frame read from the descriptor, one a line: "M body" for a
// message, "E problem" for a malformed frame, until the end.
std::string FramesFrom(int fd) {
  MessageReader reader;
  reader.fd = fd;
  std::string frames;
  std::string body;
  std::string problem;
  for (int guard = 0; guard < 100; ++guard) {
    FrameResult result = ReadFrame(reader, body, problem);
    if (result == FrameResult::End) break;
    frames += result == FrameResult::Message ? "M " + body + "\n" : "E " + problem + "\n";
  }
  return frames;
}

// The frames of `input` over a pipe.
std::string FramesOf(const std::string& input) {
  int ends[2];
  if (pipe(ends) != 0) ADD_FAILURE() << "pipe";
  // The inputs are far smaller than a pipe's buffer.
  EXPECT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(ends[1]);
  std::string frames = FramesFrom(ends[0]);
  close(ends[0]);
  return frames;
}

// The same from a file, for an input larger than a pipe holds.
std::string FramesOfFile(const std::string& input) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return "";
  EXPECT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
  std::fflush(file);
  std::rewind(file);
  std::string frames = FramesFrom(fileno(file));
  std::fclose(file);
  return frames;
}

struct FramingCase {
  const char* id;
  std::string input;
  std::string frames;
};

TEST(MessageStream, SkipsABadFrameAndKeepsInStep) {
  const std::string next = Frame(R"({"id":1})");
  const std::string taken = "M {\"id\":1}\n";
  const FramingCase cases[] = {
      {"well-formed frames", Frame("{}") + next, "M {}\n" + taken},
      {"other header fields", "Content-Type: x\r\ncontent-length: 2\r\n\r\n{}" + next, "M {}\n" + taken},
      {"a header line without a colon", "Content-Length 7\r\n\r\n{\"a\":1}" + next,
       "E a header line without ':'\n" + taken},
      {"a negative length", "Content-Length: -7\r\n\r\n{\"a\":1}" + next, "E Content-Length is no number\n" + taken},
      {"a length that is no number", "Content-Length: seven\r\n\r\n{\"a\":1}" + next,
       "E Content-Length is no number\n" + taken},
      {"a length that overflows", "Content-Length: 99999999999999999999999\r\n\r\n{\"a\":1}" + next,
       "E Content-Length is no number\n" + taken},
      {"no length at all", "Content-Type: x\r\n\r\n{\"a\":1}" + next, "E a header without Content-Length\n" + taken},
      {"a bad body that names the field", "Content-Length: x\r\n\r\n{\"t\":\"Content-Length: 5\"}" + next,
       "E Content-Length is no number\nE Content-Length is no number\n" + taken},
      {"a length longer than what is sent", "Content-Length: 500\r\n\r\n{\"a\":\r\n" + next,
       "E a message cut off by the next header\n" + taken},
      {"a length shorter than the body", "Content-Length: 2\r\n\r\n[1,2,3]\r\n" + next,
       "M [1\nE a header line without ':'\n" + taken},
      {"line ends between frames", Frame("{}") + "\r\n\r\n" + next, "M {}\n" + taken},
      {"a header of 9 KiB in one piece", "Content-Length: 2\r\nX: " + std::string(9000, 'x') + "\r\n\r\n{}" + next,
       "E a header longer than 8 KiB\n" + taken},
      {"bytes without a header end", std::string(20000, 'x') + next, "E a header longer than 8 KiB\n" + taken},
  };
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(FramesOf(c.input), c.frames);
  }
}

// The header as nearly every client writes it, read in one pass, against
// the reading of any header on the same bytes.
TEST(MessageStream, ReadsAPlainHeaderAsAnyHeaderIsRead) {
  struct HeaderCase {
    const char* id;
    std::string bytes;
    bool plain;
    std::size_t length;
  };
  const HeaderCase cases[] = {
      {"a length", "Content-Length: 249\r\n\r\n{}", true, 249},
      {"no body yet", "Content-Length: 0\r\n\r\n", true, 0},
      {"leading zeros", "Content-Length: 007\r\n\r\n", true, 7},
      {"fifteen digits", "Content-Length: 999999999999999\r\n\r\n", true, 999999999999999},
      // Any other header: the general reading.
      {"sixteen digits", "Content-Length: 1000000000000000\r\n\r\n", false, 0},
      {"another case", "content-length: 2\r\n\r\n{}", false, 0},
      {"no space", "Content-Length:2\r\n\r\n{}", false, 0},
      {"two spaces", "Content-Length:  2\r\n\r\n{}", false, 0},
      {"a space after the number", "Content-Length: 2 \r\n\r\n{}", false, 0},
      {"another field after it", "Content-Length: 2\r\nContent-Type: x\r\n\r\n{}", false, 0},
      {"another field before it", "Content-Type: x\r\nContent-Length: 2\r\n\r\n{}", false, 0},
      {"a line end of LF alone", "Content-Length: 2\n\n{}", false, 0},
      {"no number", "Content-Length: \r\n\r\n{}", false, 0},
      {"a sign", "Content-Length: +2\r\n\r\n{}", false, 0},
      {"not all read yet", "Content-Length: 24", false, 0},
      {"the empty line not all read", "Content-Length: 24\r\n\r", false, 0},
      {"cut in the field", "Content-Len", false, 0},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.id);
    std::size_t size = 0;
    std::size_t length = 0;
    EXPECT_EQ(ReadPlainHeader(c.bytes, size, length), c.plain);
    if (!c.plain) continue;
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(c.bytes.substr(size - 4, 4), "\r\n\r\n");
    std::size_t general = 0;
    std::string problem;
    EXPECT_TRUE(ContentLengthOfHeader(c.bytes.substr(0, size - 4), general, problem));
    EXPECT_EQ(general, length);
  }
}

// Frames read by the plain header and by the general reading, one after
// another, from one read and over many: a long frame is read whole, and
// a plain header that the reads cut is read once all of it is there.
TEST(MessageStream, ReadsFramesOverManyReads) {
  const std::string large(200 * 1024, 'a');
  const std::string input = Frame("[1]") + "\r\n" + Frame("\"" + large + "\"") +
                            "content-length: 3\r\n\r\n[2]" + Frame("[3]");
  EXPECT_EQ(FramesOfFile(input), "M [1]\nM \"" + large + "\"\nM [2]\nM [3]\n");
  EXPECT_EQ(FramesOfFile(Frame(large)), "M " + large + "\n");
}

}  // namespace
