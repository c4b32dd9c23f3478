#include "lsp/message_stream.h"

#include <charconv>

#include "system/io_layer.h"

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::size_t kReadSize = 64 * 1024;

// Appends what one read gives; false at the end or after a failure.
bool ReadMore(MessageReader& reader) {
  if (reader.ended) return false;
  char chunk[kReadSize];
  std::size_t got = 0;
  if (!TryReadSome(IoOperation::ReadSource, reader.fd, chunk, sizeof chunk, got) || got == 0) {
    reader.ended = true;
    return false;
  }
  reader.pending.append(chunk, got);
  return true;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The Content-Length of a header block (its lines, without the empty one).
bool ContentLength(std::string_view header, std::size_t& length, std::string& problem) {
  bool found = false;
  while (!header.empty()) {
    std::size_t end = header.find("\r\n");
    std::string_view line = header.substr(0, end);
    header.remove_prefix(end == std::string_view::npos ? header.size() : end + 2);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      problem = "a header line without ':'";
      return false;
    }
    if (!SameIgnoringCase(line.substr(0, colon), "Content-Length")) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    auto [end_, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (value.empty() || error != std::errc() || end_ != value.data() + value.size()) {
      problem = "Content-Length is no number";
      return false;
    }
    found = true;
  }
  if (!found) problem = "a header without Content-Length";
  return found;
}

// Drops `size` bytes of input, read or not yet read.
void Skip(MessageReader& reader, std::size_t size) {
  while (size > 0) {
    if (reader.pending.empty() && !ReadMore(reader)) return;
    std::size_t taken = std::min(size, reader.pending.size());
    reader.pending.erase(0, taken);
    size -= taken;
  }
}

}  // namespace

FrameResult ReadFrame(MessageReader& reader, std::string& body, std::string& problem) {
  std::size_t headerEnd;
  while ((headerEnd = reader.pending.find(kHeaderEnd)) == std::string::npos) {
    if (reader.pending.size() > kLongestHeader) {
      // Kept: the last bytes, which may start the header's end.
      reader.pending.erase(0, reader.pending.size() - (kHeaderEnd.size() - 1));
      problem = "a header longer than 8 KiB";
      while ((headerEnd = reader.pending.find(kHeaderEnd)) == std::string::npos) {
        reader.pending.erase(0, reader.pending.size() - std::min(reader.pending.size(), kHeaderEnd.size() - 1));
        if (!ReadMore(reader)) return FrameResult::End;
      }
      reader.pending.erase(0, headerEnd + kHeaderEnd.size());
      return FrameResult::Malformed;
    }
    if (!ReadMore(reader)) return FrameResult::End;
  }
  std::string header = reader.pending.substr(0, headerEnd);
  reader.pending.erase(0, headerEnd + kHeaderEnd.size());
  std::size_t length = 0;
  if (!ContentLength(header, length, problem)) return FrameResult::Malformed;
  if (length > kLongestBody) {
    Skip(reader, length);
    problem = "a message longer than 256 MiB";
    return reader.ended ? FrameResult::End : FrameResult::Malformed;
  }
  while (reader.pending.size() < length) {
    if (!ReadMore(reader)) return FrameResult::End;
  }
  body = reader.pending.substr(0, length);
  reader.pending.erase(0, length);
  return FrameResult::Message;
}

bool WriteFrame(std::string_view body) {
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  frame += body;
  return TryWriteToConsole(IoOperation::WriteMessage, frame);
}
