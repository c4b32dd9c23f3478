#include "system/windows/inside.h"

#include "system/file_name.h"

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

namespace {

// The cut of a long name to 79 bytes may end it inside a UTF-8 character;
// that character's first bytes are dropped, as no file system holds half
// a character, rather than the whole name being read in another code
// page. A shorter name was not cut: it is taken as it is.
std::string_view WithoutCharacterCutShort(std::string_view name) {
  if (name.size() != kLongestFileName) return name;
  std::size_t start = name.size();
  while (start > 0 && name.size() - start < 4 && (static_cast<unsigned char>(name[start - 1]) & 0xC0) == 0x80) {
    --start;
  }
  if (start == 0) return name;
  unsigned char lead = static_cast<unsigned char>(name[start - 1]);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t present = name.size() - (start - 1);
  return length > 1 && present < length ? name.substr(0, start - 1) : name;
}

}  // namespace

std::wstring WideName(std::string_view name) {
  if (name.empty()) return {};
  UINT codePage = CP_UTF8;
  std::string_view bytes = WithoutCharacterCutShort(name);
  int length = bytes.empty() ? 0
                             : MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                                   static_cast<int>(bytes.size()), nullptr, 0);
  if (length == 0) {
    codePage = CP_ACP;
    bytes = name;
    length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, bytes.data(),
                      static_cast<int>(bytes.size()), wide.data(), length);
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
