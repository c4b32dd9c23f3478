#include "system/text_encoding.h"

#include <iconv.h>

#include <string>

namespace {

// Opened once for each pair of encodings and kept for the process's life:
// the language server converts a document character by character.
struct OpenConversion {
  std::string to;
  std::string from;
  iconv_t handle = reinterpret_cast<iconv_t>(-1);
};
constexpr std::size_t kConversionsKept = 8;
OpenConversion kept[kConversionsKept];
std::size_t keptCount = 0;

iconv_t ConversionFor(std::string_view to, std::string_view from) {
  for (std::size_t i = 0; i < keptCount; ++i) {
    if (kept[i].to == to && kept[i].from == from) return kept[i].handle;
  }
  iconv_t handle = iconv_open(std::string(to).c_str(), std::string(from).c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) return handle;
  // When every place is taken, the oldest goes.
  if (keptCount == kConversionsKept) {
    iconv_close(kept[0].handle);
    for (std::size_t i = 1; i < kConversionsKept; ++i) kept[i - 1] = kept[i];
    --keptCount;
  }
  kept[keptCount++] = {std::string(to), std::string(from), handle};
  return handle;
}

}  // namespace

TextConversion ConvertText(std::string_view to, std::string_view from, std::string_view input,
                           std::string& output) {
  iconv_t handle = ConversionFor(to, from);
  if (handle == reinterpret_cast<iconv_t>(-1)) return TextConversion::UnknownEncoding;
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  char buffer[64];
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  output.clear();
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t done = iconv(handle, &in, &inLeft, &out, &outLeft);
    output.append(buffer, static_cast<std::size_t>(out - buffer));
    if (done == static_cast<std::size_t>(-1) && out == buffer) {
      output.clear();
      return TextConversion::Unconvertible;
    }
  }
  // A stateful encoding goes back to its initial state at the end.
  char* out = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(handle, nullptr, nullptr, &out, &outLeft);
  output.append(buffer, static_cast<std::size_t>(out - buffer));
  return TextConversion::Done;
}
