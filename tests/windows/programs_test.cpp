// kbc-show.exe and kbc-lsp.exe as Windows runs them: their standard
// streams carry bytes as they are, never CR LF for LF.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_kbc.h"

namespace {

struct ShowCase {
  const char* mode;  // none: the recovered source
  const char* golden;
};

TEST(WindowsPrograms, KbcShowWritesEachModesBytes) {
  const ShowCase cases[] = {{"", "worked_example.kb"}, {"--dot", "worked_example.dot"}, {"--check", nullptr}};
  TempDir dir;
  WriteFile(dir / "kb.bz", ReadFile(KBC_FIXTURES "/worked_example/kb.bz"));
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.mode);
    KbcRequest request{{"kb.bz"}, "", dir.Path()};
    if (*c.mode != '\0') request.args.insert(request.args.begin(), c.mode);
    KbcRun run = RunProgram(KBC_SHOW_BINARY, request);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, c.golden == nullptr ? "" : ReadFile(std::string(KBC_SHOW_GOLDEN "/") + c.golden));
  }
}

std::string Frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The server answers over a binary standard output: its header ends in
// CR LF CR LF, and the body is as long as it says.
TEST(WindowsPrograms, KbcLspAnswersOverBinaryStreams) {
  std::string input = Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})") +
                      Frame(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") +
                      Frame(R"({"jsonrpc":"2.0","method":"exit"})");
  KbcRun run = RunProgram(KBC_LSP_BINARY, {{}, input, ""});
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(run.output.starts_with("Content-Length: ")) << run.output;
  std::size_t end = run.output.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos);
  std::size_t length = std::stoul(run.output.substr(16, end - 16));
  std::string body = run.output.substr(end + 4, length);
  EXPECT_TRUE(body.starts_with(R"({"id":1,)")) << body;
  EXPECT_EQ(run.output.find("\r\r"), std::string::npos);
  EXPECT_EQ(run.output.substr(end + 4 + length, 16), "Content-Length: ");
}

}  // namespace
