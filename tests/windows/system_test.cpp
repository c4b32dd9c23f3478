// The Win32 side of the system layer, in process: error numbers, names,
// code pages.
#include <gtest/gtest.h>

#include <string>

#include "output/output_name.h"
#include "system/file_name.h"
#include "system/text_encoding.h"
#include "system/windows/inside.h"

namespace {

struct ErrorCase {
  DWORD error;
  int number;
};

// The DOS codes stand as they are; the critical errors become 150 + their
// critical-error code, a full disk 101, as on Linux.
TEST(WindowsErrorNumberFor, GivesTheDosCodes) {
  const ErrorCase cases[] = {
      {ERROR_FILE_NOT_FOUND, 2},  {ERROR_PATH_NOT_FOUND, 3}, {ERROR_TOO_MANY_OPEN_FILES, 4},
      {ERROR_ACCESS_DENIED, 5},   {ERROR_SHARING_VIOLATION, 32}, {ERROR_WRITE_PROTECT, 150},
      {ERROR_NOT_READY, 152},     {ERROR_GEN_FAILURE, 162},  {ERROR_DISK_FULL, 101},
      {ERROR_HANDLE_DISK_FULL, 101}, {ERROR_INVALID_NAME, 3}, {ERROR_BROKEN_PIPE, 162},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ErrorNumberFor(c.error), c.number);
  }
}

struct NameCase {
  const char* source;
  const char* base;
};

// The base's name is cut in the file part, whichever separator or drive
// comes before it.
TEST(WindowsNames, TheBaseNameIsCutInTheFilePart) {
  const NameCase cases[] = {
      {"sub.v2\\diag.kb", "sub.v2\\diag.bz"}, {"sub.v2/diag.kb", "sub.v2/diag.bz"},
      {"a.b/c.d\\e", "a.b/c.d\\e.bz"},        {"C:kb.txt", "C:kb.bz"},
      {"C:\\x.y\\kb", "C:\\x.y\\kb.bz"},      {"d:.kb", "d:.bz"},
      {"kb.txt", "kb.bz"},                    {"1:kb.txt", "1:kb.bz"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(OutputNameFor(c.source).full, c.base);
  }
  EXPECT_EQ(FileNameStart("C:kb"), 2u);
  EXPECT_EQ(FileNameStart("\\\\server\\share\\kb"), 15u);
}

TEST(WindowsNames, GoToTheSystemAsUtf16) {
  EXPECT_EQ(WideName("p\xC5\x99\xC3\xADklad.kb"), L"p\u0159\u00EDklad.kb");
  EXPECT_EQ(Utf8Of(L"p\u0159\u00EDklad.kb"), "p\xC5\x99\xC3\xADklad.kb");
}

// The cut of a long name to 79 bytes can end it inside a character: the
// rest of the name stays UTF-8, and only the character cut short is lost.
// A shorter name was not cut, and one that is not UTF-8 is read in the
// system's code page.
TEST(WindowsNames, LoseOnlyACharacterTheCutEndsInside) {
  const std::string folder = "d\xC5\x99/";             // "dř/", 4 bytes
  const std::wstring wideFolder = L"d\u0159/";
  auto cut = [&](const std::string& end) { return folder + std::string(kLongestFileName - 4 - end.size(), 'a') + end; };
  auto wide = [&](const std::string& end, std::size_t kept) {
    return wideFolder + std::wstring(kLongestFileName - 4 - end.size(), L'a') + std::wstring(kept, L'b');
  };
  const struct {
    const char* id;
    std::string name;
    std::wstring wide;
  } cases[] = {
      {"two bytes, one left", cut("b\xC5"), wide("b\xC5", 1)},
      {"three bytes, two left", cut("b\xE2\x82"), wide("b\xE2\x82", 1)},
      {"four bytes, three left", cut("b\xF0\x9F\x98"), wide("b\xF0\x9F\x98", 1)},
      {"a whole character at the end", cut("\xC5\x99"), wide("\xC5\x99", 0) + L"\u0159"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(WideName(c.name), c.wide);
  }
  wchar_t inCodePage[2] = {};
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC5", 1, inCodePage, 1), 1);
  EXPECT_EQ(WideName("\xC5"), std::wstring(inCodePage, 1));
}

struct ConversionCase {
  const char* encoding;
  std::string bytes;  // "příliš žluťoučký" in it
};

// The code pages a Czech base is saved in, by the names editors give.
TEST(WindowsCodePages, ConvertCzechBothWays) {
  const std::string utf8 = "p\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD";
  const ConversionCase cases[] = {
      {"cp1250", "p\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD"},
      {"windows-1250", "p\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD"},
      {"ISO-8859-2", "p\xF8\xEDli\xB9 \xBElu\xBBou\xE8k\xFD"},
      {"CP852", "p\xFD\xA1li\xE7 \xA7lu\x9Cou\x9Fk\xEC"},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.encoding);
    std::string file;
    ASSERT_EQ(ConvertText(c.encoding, "UTF-8", utf8, file), TextConversion::Done);
    EXPECT_EQ(file, c.bytes);
    std::string back;
    ASSERT_EQ(ConvertText("UTF-8", c.encoding, file, back), TextConversion::Done);
    EXPECT_EQ(back, utf8);
  }
}

TEST(WindowsCodePages, RefuseWhatTheyCannotHold) {
  std::string out;
  // No best fit: "č" never becomes "c".
  EXPECT_EQ(ConvertText("cp1252", "UTF-8", "\xC4\x8D", out), TextConversion::Unconvertible);
  EXPECT_EQ(ConvertText("UTF-8", "UTF-8", "\xC4", out), TextConversion::Unconvertible);
  EXPECT_EQ(ConvertText("no-such-encoding", "UTF-8", "", out), TextConversion::UnknownEncoding);
  EXPECT_EQ(ConvertText("UTF-16LE", "UTF-8", "a\xC4\x8D", out), TextConversion::Done);
  EXPECT_EQ(out, std::string("a\0\x0D\x01", 4));
}

}  // namespace
