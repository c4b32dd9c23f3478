// The name of the compiled base for a source name, made in one place.
#pragma once

#include <string>
#include <string_view>

struct OutputName {
  std::string full;    // the source name cut before the first '.' of its file name, plus ".bz"
  std::string onDisk;  // that name as the file system gets it (cut to 79 characters)
};

/// The compiled base's name for `sourceName`.
OutputName OutputNameFor(std::string_view sourceName);
