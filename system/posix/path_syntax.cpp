// POSIX names: '/' alone separates a directory from what it holds.
#include "system/file_name.h"

std::size_t FileNameStart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}
