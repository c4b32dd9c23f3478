// A file written from pieces kept apart in memory: every byte in order,
// on each route a file is put in place by, however many pieces one write
// call takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "system/file_placement.h"
#include "tests/support/child_process.h"

namespace {

TEST(FilePieces, EveryByteInOrderOnEveryRoute) {
  // 1,500 pieces of 0 to 9 bytes, empty ones among them: more than one
  // call takes.
  std::vector<std::string> texts;
  std::string expected;
  for (int i = 0; i < 1500; ++i) {
    texts.emplace_back(static_cast<std::size_t>(i % 10), static_cast<char>('a' + i % 26));
    expected += texts.back();
  }
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  const struct {
    const char* id;
    const char* older;  // the file under the name before, or null
    bool secondName;    // the older file has a second name: written in place
  } cases[] = {
      {"a new file", nullptr, false},
      {"over an older file", "older", false},
      {"in place, through a second name", "an older file longer than the new one", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    if (c.older != nullptr) WriteFile(dir / "out.bz", std::string(c.older) + std::string(20000, 'x'));
    if (c.secondName) {
      ASSERT_EQ(link((dir / "out.bz").c_str(), (dir / "second").c_str()), 0);
    }
    ASSERT_TRUE(PutFileInPlace(dir / "out.bz", pieces, {}, {}));
    EXPECT_EQ(ReadFile(dir / "out.bz"), expected);
    if (c.secondName) {
      EXPECT_EQ(ReadFile(dir / "second"), expected);
    }
  }
}

}  // namespace
