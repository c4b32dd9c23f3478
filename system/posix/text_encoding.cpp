#include "system/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace {

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

// Converts the rest of the input into `utf8` a buffer at a time; a null
// input brings a stateful encoding back to its initial state, which may
// write a last character. False when a byte is no character of the
// encoding or a character is cut short.
bool ConvertAll(iconv_t handle, char** in, std::size_t* inLeft, std::string& utf8) {
  while (true) {
    char buffer[256];
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t done = iconv(handle, in, inLeft, &out, &outLeft);
    utf8.append(buffer, static_cast<std::size_t>(out - buffer));
    if (done != kFailed) return true;
    if (errno != E2BIG) return false;
  }
}

}  // namespace

Decoding DecodeToUtf8(std::string_view encoding, std::string_view bytes, std::string& utf8) {
  utf8.clear();
  iconv_t handle = iconv_open("UTF-8", std::string(encoding).c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) return Decoding::UnknownEncoding;
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  bool whole = ConvertAll(handle, &in, &inLeft, utf8) && ConvertAll(handle, nullptr, nullptr, utf8);
  iconv_close(handle);
  if (!whole) utf8.clear();
  return whole ? Decoding::Done : Decoding::NotWhole;
}
