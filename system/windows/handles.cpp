#include "system/windows/inside.h"

namespace {

// The layer's open files beside the three standard ones: a run opens its
// source and its base, a test a few more.
constexpr int kFirstNumber = 3;
constexpr int kNumbers = 64;
HANDLE opened[kNumbers];

}  // namespace

HANDLE HandleOf(int fd) {
  if (fd == 0) return GetStdHandle(STD_INPUT_HANDLE);
  if (fd == 1) return GetStdHandle(STD_OUTPUT_HANDLE);
  if (fd == 2) return GetStdHandle(STD_ERROR_HANDLE);
  if (fd < kFirstNumber || fd >= kNumbers || opened[fd] == nullptr) return INVALID_HANDLE_VALUE;
  return opened[fd];
}

int NumberFor(HANDLE handle) {
  for (int fd = kFirstNumber; fd < kNumbers; ++fd) {
    if (opened[fd] == nullptr) {
      opened[fd] = handle;
      return fd;
    }
  }
  return -1;
}

void ForgetNumber(int fd) {
  if (fd >= kFirstNumber && fd < kNumbers) opened[fd] = nullptr;
}

std::wstring WideName(std::string_view name) {
  if (name.empty()) return {};
  int size = static_cast<int>(name.size());
  UINT codePage = CP_UTF8;
  int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (length == 0) {
    codePage = CP_ACP;
    length = MultiByteToWideChar(codePage, 0, name.data(), size, nullptr, 0);
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, name.data(), size, wide.data(),
                      length);
  return wide;
}

std::string Utf8Of(std::wstring_view wide) {
  if (wide.empty()) return {};
  int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

bool IdentityOfHandle(HANDLE handle, FileIdentity& identity) {
  identity = {};
  if (GetFileType(handle) != FILE_TYPE_DISK) return true;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return false;
  // The bit above the serial number keeps a file on a disk from ever
  // having the empty identity.
  identity.device = std::uint64_t{1} << 32 | info.dwVolumeSerialNumber;
  identity.inode = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  return true;
}
