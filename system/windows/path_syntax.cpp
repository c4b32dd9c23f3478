// Windows names: '\' and '/' both separate a directory from what it
// holds, and "C:name" is a name in drive C's current directory.
#include "system/file_name.h"

std::size_t FileNameStart(std::string_view path) {
  std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? 2 : 0;
}
