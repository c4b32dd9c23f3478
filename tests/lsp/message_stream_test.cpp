// The frames of the protocol as they come over a pipe: every frame the
// reader takes, and where a malformed one leaves the stream.
#include "lsp/message_stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

std::string Frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Every frame read from `input`, one a line: "M body" for a message,
// "E problem" for a malformed frame, until the end.
std::string FramesOf(const std::string& input) {
  int ends[2];
  if (pipe(ends) != 0) ADD_FAILURE() << "pipe";
  // The inputs are far smaller than a pipe's buffer.
  EXPECT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(ends[1]);
  MessageReader reader;
  reader.fd = ends[0];
  std::string frames;
  std::string body;
  std::string problem;
  for (int guard = 0; guard < 100; ++guard) {
    FrameResult result = ReadFrame(reader, body, problem);
    if (result == FrameResult::End) break;
    frames += result == FrameResult::Message ? "M " + body + "\n" : "E " + problem + "\n";
  }
  close(ends[0]);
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

}  // namespace
