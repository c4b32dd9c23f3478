// Lines built in memory before they are written in one piece: a console
// line, or the whole compiled base. Every line ends with CR LF.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

/// Bytes put into storage that its owner provides. The owner sizes the
/// storage for the longest output it can make; past it, bytes are dropped.
struct LineBuffer {
  std::span<char> storage;
  std::size_t length = 0;
};

void Put(LineBuffer& buffer, std::string_view text);
/// One number between two spaces of its own: " 12 ".
void PutNumber(LineBuffer& buffer, long value);
void PutLineEnd(LineBuffer& buffer);
/// What has been put so far.
std::string_view Contents(const LineBuffer& buffer);
