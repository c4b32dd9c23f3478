#include "lsp/message_stream.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "system/io_layer.h"

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthField = "Content-Length:";
constexpr std::size_t kReadSize = 64 * 1024;

// The bytes read and not yet taken. Taking moves past them: the bytes
// taken are dropped only before the next read, so that frames taken one
// after another from one read do not each move the rest.
std::string_view Unread(const MessageReader& reader) {
  return std::string_view(reader.pending).substr(reader.taken, reader.filled - reader.taken);
}
void Take(MessageReader& reader, std::size_t count) { reader.taken += count; }

// Drops the bytes taken, moving those not taken to the front.
void DropTaken(MessageReader& reader) {
  std::memmove(reader.pending.data(), reader.pending.data() + reader.taken, reader.filled - reader.taken);
  reader.filled -= reader.taken;
  reader.taken = 0;
}

// Adds what one read gives, read straight into the room after the bytes
// read (made once, not for every read); false at the end or after a
// failure.
bool ReadMore(MessageReader& reader) {
  if (reader.ended) return false;
  DropTaken(reader);
  if (reader.pending.size() < reader.filled + kReadSize) reader.pending.resize(reader.filled + kReadSize);
  std::size_t got = 0;
  if (!TryReadSome(IoOperation::ReadSource, reader.fd, reader.pending.data() + reader.filled, kReadSize, got) ||
      got == 0) {
    reader.ended = true;
    return false;
  }
  reader.filled += got;
  return true;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

enum class Match { No, Yes, Partial };

// Whether the bytes at `at` start the field "Content-Length:", in any
// case; Partial when they end before it could be told.
Match LengthFieldAt(std::string_view bytes, std::size_t at) {
  std::string_view rest = bytes.substr(at, kLengthField.size());
  if (!SameIgnoringCase(rest, kLengthField.substr(0, rest.size()))) return Match::No;
  return rest.size() == kLengthField.size() ? Match::Yes : Match::Partial;
}

// Passes the line ends before a frame.
void PassLineEnds(MessageReader& reader) {
  std::string_view unread = Unread(reader);
  if (!unread.empty() && unread.front() != '\r' && unread.front() != '\n') return;
  std::size_t first = unread.find_first_not_of("\r\n");
  Take(reader, first == std::string_view::npos ? unread.size() : first);
}

// A frame whose header cannot be used: it stays in the input, and the
// next read drops bytes from it up to the next Content-Length field.
FrameResult Lost(MessageReader& reader) {
  reader.lost = true;
  return FrameResult::Malformed;
}

// Drops the input up to the next "Content-Length:" after its first byte,
// the start of the header that could not be used; false at the end.
bool Resynchronize(MessageReader& reader) {
  std::size_t from = 1;
  for (;;) {
    std::string_view pending = Unread(reader);
    std::size_t at = std::min(from, pending.size());
    while (at < pending.size() && LengthFieldAt(pending, at) == Match::No) ++at;
    if (at < pending.size() && LengthFieldAt(pending, at) == Match::Yes) {
      Take(reader, at);
      reader.lost = false;
      return true;
    }
    Take(reader, at);  // keeps a field that may be starting
    from = 0;
    if (!ReadMore(reader)) return false;
  }
}

// The first line of a body that starts with "Content-Length:" (or may
// start with it: bytes end first), at `from` or later and before `limit`:
// the body's first byte when `startsLine`, else a byte right after an LF.
std::size_t LengthLineIn(std::string_view bytes, std::size_t from, std::size_t limit, bool startsLine) {
  if (from == 0 && limit > 0 && startsLine && LengthFieldAt(bytes, 0) != Match::No) return 0;
  std::string_view body = bytes.substr(0, limit);
  for (std::size_t lf = body.find('\n', from == 0 ? 0 : from - 1); lf != std::string_view::npos && lf + 1 < limit;
       lf = body.find('\n', lf + 1)) {
    if (LengthFieldAt(bytes, lf + 1) != Match::No) return lf + 1;
  }
  return std::string_view::npos;
}

// Reads a body of `length` bytes, kept when it is not too long. No JSON
// text holds a line that starts with "Content-Length:", so a body is cut
// where one does: the sender lost step there (a length more than it sent,
// say), and the next frame starts at that line.
FrameResult ReadBody(MessageReader& reader, std::size_t length, std::string& body, std::string& problem) {
  const bool kept = length <= kLongestBody;
  std::size_t dropped = 0;  // bytes of the body taken and dropped
  std::size_t checked = 0;  // no line of the body before this starts the field
  for (;;) {
    std::string_view pending = Unread(reader);
    std::size_t inBody = std::min(pending.size(), length - dropped);
    bool whole = inBody == length - dropped;
    std::size_t cut = LengthLineIn(pending, checked, inBody, dropped == 0);
    if (cut != std::string_view::npos && (whole || LengthFieldAt(pending, cut) == Match::Yes)) {
      Take(reader, cut);
      problem = "a message cut off by the next header";
      return FrameResult::Malformed;
    }
    if (cut == std::string_view::npos && whole) break;
    checked = cut == std::string_view::npos ? inBody : cut;
    if (!kept && checked > kReadSize) {
      // One byte stays: it tells whether the next one starts a line.
      Take(reader, checked - 1);
      dropped += checked - 1;
      checked = 1;
    }
    if (!ReadMore(reader)) return FrameResult::End;
  }
  if (!kept) {
    Take(reader, length - dropped);
    problem = "a message longer than 256 MiB";
    return FrameResult::Malformed;
  }
  if (Unread(reader).size() == length && length > kReadSize) {
    // A large frame is all that was read, as when a client waits for
    // answers: it becomes the body without a copy.
    DropTaken(reader);
    reader.pending.resize(reader.filled);
    body.swap(reader.pending);
    reader.pending.clear();
    reader.filled = 0;
  } else {
    body.assign(Unread(reader).substr(0, length));
    Take(reader, length);
  }
  return FrameResult::Message;
}

}  // namespace

bool ContentLengthOfHeader(std::string_view header, std::size_t& length, std::string& problem) {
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

bool ReadPlainHeader(std::string_view bytes, std::size_t& size, std::size_t& length) {
  constexpr std::string_view kPlainField = "Content-Length: ";
  constexpr std::size_t kMostDigits = 15;  // far from what a size_t holds
  if (!bytes.starts_with(kPlainField)) return false;
  std::size_t at = kPlainField.size();
  std::size_t number = 0;
  while (at < bytes.size() && at - kPlainField.size() < kMostDigits && bytes[at] >= '0' && bytes[at] <= '9') {
    number = number * 10 + static_cast<std::size_t>(bytes[at] - '0');
    ++at;
  }
  if (at == kPlainField.size() || bytes.substr(at, kHeaderEnd.size()) != kHeaderEnd) return false;
  size = at + kHeaderEnd.size();
  length = number;
  return true;
}

FrameResult ReadFrame(MessageReader& reader, std::string& body, std::string& problem) {
  if (reader.lost && !Resynchronize(reader)) return FrameResult::End;
  std::size_t headerEnd;
  std::size_t length = 0;
  for (;;) {
    // Line ends between frames are passed over.
    PassLineEnds(reader);
    std::size_t headerSize = 0;
    if (ReadPlainHeader(Unread(reader), headerSize, length)) {
      Take(reader, headerSize);
      return ReadBody(reader, length, body, problem);
    }
    headerEnd = Unread(reader).substr(0, kLongestHeader + kHeaderEnd.size()).find(kHeaderEnd);
    if (headerEnd != std::string_view::npos || Unread(reader).size() > kLongestHeader) break;
    if (!ReadMore(reader)) return FrameResult::End;
  }
  if (headerEnd == std::string_view::npos || headerEnd > kLongestHeader) {
    problem = "a header longer than 8 KiB";
    return Lost(reader);
  }
  if (!ContentLengthOfHeader(Unread(reader).substr(0, headerEnd), length, problem)) return Lost(reader);
  Take(reader, headerEnd + kHeaderEnd.size());
  return ReadBody(reader, length, body, problem);
}

bool MessageWaiting(const MessageReader& reader, std::uint32_t waitMicroseconds) {
  std::string_view pending = Unread(reader);
  if (!pending.empty() && (pending.front() == '\r' || pending.front() == '\n')) {
    std::size_t first = pending.find_first_not_of("\r\n");
    pending.remove_prefix(first == std::string_view::npos ? pending.size() : first);
  }
  std::size_t headerSize = 0;
  std::size_t length = 0;
  if (!reader.lost && ReadPlainHeader(pending, headerSize, length)) {
    if (pending.size() - headerSize >= length) return true;
  } else {
    std::size_t headerEnd = pending.substr(0, kLongestHeader + kHeaderEnd.size()).find(kHeaderEnd);
    std::string problem;
    if (!reader.lost && headerEnd != std::string_view::npos &&
        ContentLengthOfHeader(pending.substr(0, headerEnd), length, problem) &&
        pending.size() - headerEnd - kHeaderEnd.size() >= length) {
      return true;
    }
  }
  return !reader.ended && InputWaiting(IoOperation::ReadSource, reader.fd, waitMicroseconds);
}

bool WriteFrame(std::string_view body) {
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  frame += body;
  return TryWriteToConsole(IoOperation::WriteMessage, frame);
}
