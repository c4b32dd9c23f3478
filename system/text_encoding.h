// Text in the encodings that editors save files in ("UTF-8", "cp1250",
// "ISO-8859-2", ...), converted the way the operating system offers: by
// the C library's iconv on POSIX, by the code pages of Windows.
#pragma once

#include <string>
#include <string_view>

enum class TextConversion {
  Done,
  Unconvertible,    // a character has no form in `to`, or `input` ends inside one
  UnknownEncoding,  // the system knows no encoding by one of the names
};

/// Converts all of `input` from the encoding named `from` into the one
/// named `to`, into `output`; nothing is kept of a conversion that is not
/// Done. An empty `input` tells only whether both encodings are known.
TextConversion ConvertText(std::string_view to, std::string_view from, std::string_view input, std::string& output);
