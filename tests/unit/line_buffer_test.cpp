// A number of the compiled base is written from the table of small
// numbers or by std::to_chars; both must give the same bytes, whatever
// room the storage has left.
#include "text/line_buffer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// The bytes of `value` put after `filled` bytes into storage of `size`.
std::string PutInto(void (*put)(LineBuffer&, long), std::size_t size, std::size_t filled, long value) {
  std::vector<char> storage(size, '#');
  LineBuffer buffer{storage, filled};
  put(buffer, value);
  return std::string(Contents(buffer));
}

TEST(PutNumber, GivesThePlainBytesForEveryNumberNearTheTable) {
  for (long value = -2 * kSmallNumbers; value <= 2 * kSmallNumbers; ++value) {
    ASSERT_EQ(PutInto(PutNumber, 64, 3, value), PutInto(PutNumberPlain, 64, 3, value)) << value;
  }
}

TEST(PutNumber, GivesThePlainBytesForTheExtremes) {
  const long values[] = {std::numeric_limits<long>::min(), std::numeric_limits<long>::max(),
                         std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(),
                         -kSmallNumbers, kSmallNumbers, -(kSmallNumbers - 1), kSmallNumbers - 1, 0};
  for (long value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(PutInto(PutNumber, 64, 0, value), PutInto(PutNumberPlain, 64, 0, value));
  }
}

// Near the storage's end the number is cut where the storage ends, and no
// byte is written past it.
TEST(PutNumber, IsCutAtTheEndOfTheStorageAsThePlainWayCutsIt) {
  const long values[] = {0, 7, -7, 42, -42, 999, -999, 1000, -32768};
  for (long value : values) {
    for (std::size_t room = 0; room <= 10; ++room) {
      SCOPED_TRACE(std::to_string(value) + " in a room of " + std::to_string(room));
      constexpr std::size_t kFilled = 5;
      // The storage lies inside a larger block whose bytes past it must stay.
      std::vector<char> block(kFilled + room + 16, '#');
      LineBuffer buffer{std::span<char>(block.data(), kFilled + room), kFilled};
      PutNumber(buffer, value);
      EXPECT_EQ(std::string(Contents(buffer)), PutInto(PutNumberPlain, kFilled + room, kFilled, value));
      EXPECT_EQ(std::string(block.data() + kFilled + room, 16), std::string(16, '#'));
    }
  }
}

}  // namespace
