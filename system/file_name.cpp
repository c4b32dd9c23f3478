/*
 * Shortens a name first to kLongestFileName bytes, then at its first NUL.
 */
#include "system/file_name.h"

std::string FileSystemName(std::string_view name) {
  name = name.substr(0, kLongestFileName);
  return std::string(name.substr(0, name.find('\0')));
}
