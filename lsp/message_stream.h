// The protocol's frames over a descriptor: a header "Content-Length: N"
// (other header fields are read and ignored), an empty line, N bytes of
// JSON. Reads and writes go through the I/O layer's backend.
//
// The stream keeps in step after a bad frame. A header that cannot be
// used (a line without ':', no Content-Length or one that is no number,
// over 8 KiB) is skipped with the bytes after it up to the next
// "Content-Length:", in any case, wherever it stands. A body is cut where
// one of its lines (its first, or one after an LF) starts with
// "Content-Length:": no JSON text holds such a line, so a sender that
// claimed more than it sent is caught at its next frame. Line ends
// between frames are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// The longest header and body a frame may have; a longer one is skipped
/// unkept, so that memory stays bounded whatever comes in.
inline constexpr std::size_t kLongestHeader = 8 * 1024;
inline constexpr std::size_t kLongestBody = 256 * 1024 * 1024;

struct MessageReader {
  int fd = 0;
  std::string pending;  // its first `filled` bytes are read, the first `taken` of them taken
  std::size_t filled = 0;
  std::size_t taken = 0;
  bool ended = false;   // the input ended, or a read failed
  bool lost = false;    // after a bad header: seek the next Content-Length
};

enum class FrameResult { Message, Malformed, End };

/// The header at the start of `bytes` when it is written as nearly every
/// client writes it, "Content-Length: N" and the empty line, in this
/// case, with one space, N of at most 15 digits, no other field: its size
/// with the empty line, and N. False for any other header (or one not
/// all read yet), which ContentLengthOfHeader reads; of a header that
/// both read, the two tell the same length.
bool ReadPlainHeader(std::string_view bytes, std::size_t& size, std::size_t& length);

/// The Content-Length of a header block (its lines, without the empty
/// one); of several, the last counts. False, with `problem` saying why,
/// for a line without ':', no Content-Length, or one that is no number.
bool ContentLengthOfHeader(std::string_view header, std::size_t& length, std::string& problem);

/// Reads the next frame. Message: `body` holds it. Malformed: `problem`
/// says what was wrong, and the reader has moved past it. End: the input
/// is over (a frame cut off by the end is dropped).
FrameResult ReadFrame(MessageReader& reader, std::string& body, std::string& problem);

/// True when the next ReadFrame would not wait for the client: a whole
/// frame is already read, or more bytes (or the end) are there to read or
/// come within `waitMicroseconds`.
bool MessageWaiting(const MessageReader& reader, std::uint32_t waitMicroseconds = 0);

/// Writes one frame to standard output; false when the client is gone.
bool WriteFrame(std::string_view body);
