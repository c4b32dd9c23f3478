#include "system/file_name.h"

std::string FileSystemName(std::string_view name) {
  constexpr std::size_t kMaxFileName = 79;
  name = name.substr(0, kMaxFileName);
  return std::string(name.substr(0, name.find('\0')));
}
