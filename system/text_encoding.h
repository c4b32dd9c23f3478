// Texts of a named encoding made UTF-8, by the system's own tables of
// encodings (glibc's iconv on POSIX): the one conversion kbc-show needs,
// behind one function so that a system without iconv puts its own there.
#pragma once

#include <string>
#include <string_view>

enum class Decoding { Done, NotWhole, UnknownEncoding };

/// `bytes`, text in the encoding the system calls `encoding` (cp1250,
/// cp852, iso-8859-2, utf-8, ...), as UTF-8 in `utf8`: Done with all of
/// it; NotWhole, and `utf8` empty, when a byte is no character of the
/// encoding or the last character is cut short; UnknownEncoding when the
/// system knows no such encoding.
Decoding DecodeToUtf8(std::string_view encoding, std::string_view bytes, std::string& utf8);
