// A length-counted text of single-byte characters with a fixed capacity.
// Every text of the compiler has one: assigning a longer text cuts it to
// the capacity without a word, exactly as the language requires, so no
// caller can forget the cut.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "text/language_rules.h"

/// memcpy of `length` bytes, called out of line: inlined where the
/// compiler knows the length to be at most a line's, it becomes a string
/// instruction (`rep movs`) whose start costs more than a call of memcpy.
void CopyTextBytes(char* to, const char* from, std::size_t length);

template <std::size_t Capacity>
class FixedText {
  static_assert(Capacity <= std::numeric_limits<std::uint8_t>::max(), "a text's length is one byte");

 public:
  /// Empty and zero-filled, and usable at compile time, so that the tables
  /// of texts need no initialisation when the program starts.
  constexpr FixedText() : chars_{} {}
  FixedText(std::string_view source) { Assign(source); }  // NOLINT: implicit on purpose
  FixedText(const char* source) { Assign(source); }       // NOLINT: implicit on purpose
  // A copy takes the characters in use, not the whole capacity; a short
  // text, whose tail is zero, all of its bytes at once: a copy of fixed
  // size, which a reader of the whole name loads back in the sizes it was
  // stored in, where one cut to the length was pieces stored apart.
  FixedText(const FixedText& other) { CopyFrom(other); }
  FixedText& operator=(const FixedText& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  /// Replaces the contents, cutting `source` to the capacity.
  void Assign(std::string_view source) {
    length_ = static_cast<std::uint8_t>(std::min(source.size(), Capacity));
    // An empty view may hold a null pointer, which memcpy must never get.
    // A whole line is copied inline, as a few vector moves of fixed size.
    if (kClearedTail || length_ == Capacity) {
      if (length_ > 0) std::memcpy(chars_.data(), source.data(), length_);
    } else if (length_ > 0) {
      CopyTextBytes(chars_.data(), source.data(), length_);
    }
    ClearTail();
  }

  /// Replaces the contents with the first `length` of `bytes`, which fill
  /// the whole capacity and are zero past `length`: one copy of fixed
  /// size, for the short texts that keep their tail zero.
  void AssignZeroPadded(const char (&bytes)[Capacity], std::size_t length) {
    static_assert(kClearedTail, "only a text that keeps its tail zero");
    std::memcpy(chars_.data(), bytes, Capacity);
    length_ = static_cast<std::uint8_t>(std::min(length, Capacity));
  }

  /// The same for a text of ten bytes given as its first eight and its
  /// last two, zero past `length`, as a key is made in registers: two
  /// stores of the sizes that a reader of the key loads.
  void AssignZeroPadded(std::uint64_t head, std::uint16_t tail, std::size_t length) {
    static_assert(kClearedTail && Capacity == sizeof head + sizeof tail, "only a text of eight bytes and two");
    std::memcpy(chars_.data(), &head, sizeof head);
    std::memcpy(chars_.data() + sizeof head, &tail, sizeof tail);
    length_ = static_cast<std::uint8_t>(std::min(length, Capacity));
  }

  /// Appends as much of `tail` as still fits.
  void Append(std::string_view tail) {
    std::size_t room = Capacity - length_;
    std::size_t taken = std::min(tail.size(), room);
    if (taken > 0) std::memcpy(chars_.data() + length_, tail.data(), taken);
    length_ = static_cast<std::uint8_t>(length_ + taken);
  }

  /// Keeps the first `length` characters (no-op when already shorter).
  void Truncate(std::size_t length) {
    if (length < length_) {
      length_ = static_cast<std::uint8_t>(length);
      ClearTail();
    }
  }

  bool operator==(const FixedText& other) const {
    if constexpr (kClearedTail) {
      return length_ == other.length_ && std::memcmp(chars_.data(), other.chars_.data(), Capacity) == 0;
    } else {
      return View() == other.View();
    }
  }

  std::string_view View() const { return {chars_.data(), length_}; }
  operator std::string_view() const { return View(); }  // NOLINT: implicit on purpose

  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  char& operator[](std::size_t index) { return chars_[index]; }
  char operator[](std::size_t index) const { return chars_[index]; }

  static constexpr std::size_t kCapacity = Capacity;

 private:
  // Short texts (names) keep every byte past their length zero, so that two
  // of them compare as one block of fixed size. Long ones made from another
  // text leave the bytes past their length as they are: nothing reads them,
  // and a working text is made without filling a line's bytes.
  static constexpr bool kClearedTail = Capacity <= 16;

  void CopyFrom(const FixedText& other) {
    if constexpr (kClearedTail) {
      chars_ = other.chars_;
      length_ = other.length_;
    } else {
      Assign(other.View());
    }
  }

  void ClearTail() {
    if constexpr (kClearedTail) std::memset(chars_.data() + length_, 0, Capacity - length_);
  }

  std::array<char, Capacity> chars_;
  std::uint8_t length_ = 0;
};

/// Every text but a statement's name.
using Text = FixedText<kLineLength>;
/// A statement's normalized name.
using NameText = FixedText<kNameLength>;
