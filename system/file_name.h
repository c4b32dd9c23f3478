// File names as the file system gets them: the programs cut a name the
// way the compiled base's format and the DOS tools before it did.
#pragma once

#include <string>
#include <string_view>

/// The most bytes of a name that the file system gets.
inline constexpr std::size_t kLongestFileName = 79;

/// A name as the file system gets it: at most its first 79 characters,
/// and nothing from a byte 0 on.
std::string FileSystemName(std::string_view name);

/// Where the file part of `path` starts, after its directory: past the
/// last '/' (on Windows also '\' and a drive's "C:"); 0 when it has none.
std::size_t FileNameStart(std::string_view path);
