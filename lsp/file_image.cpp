#include "lsp/file_image.h"

#include <algorithm>
#include <cctype>

#include "system/text_encoding.h"

namespace {

// One conversion between two encodings, by the system's means.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : to_(to), from_(from) {
    std::string nothing;
    open_ = ConvertText(to_, from_, "", nothing) != TextConversion::UnknownEncoding;
  }

  bool Open() const { return open_; }

  // Converts all of `input` or nothing: false when a character has no
  // form in the target or `input` is no whole character.
  bool Convert(std::string_view input, std::string& output) {
    return ConvertText(to_, from_, input, output) == TextConversion::Done;
  }

 private:
  std::string to_;
  std::string from_;
  bool open_ = false;
};

// The length of the UTF-8 character whose lead byte is `lead` (1 for a
// byte that leads none: the text from JSON is UTF-8 anyway).
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// Appends what stands in the file for the `textLength` bytes of text at
// `textBegin`: a piece of its own, unless it and the last are both byte
// for byte.
void Emit(FileImage& image, std::string_view fileBytes, std::size_t textBegin, std::size_t textLength) {
  std::size_t fileBegin = image.bytes.size();
  image.bytes.append(fileBytes);
  bool byteForByte = fileBytes.size() == textLength;
  if (byteForByte && !image.pieces.empty()) {
    const ImagePiece& last = image.pieces.back();
    if (fileBegin - last.fileBegin == textBegin - last.textBegin) return;
  }
  image.pieces.push_back({static_cast<std::uint32_t>(fileBegin), static_cast<std::uint32_t>(textBegin)});
}

// The file's encoding keeps ASCII as it is (as every code page of a Czech
// base does): then only the other characters need converting.
bool KeepsAscii(Converter& toFile) {
  std::string converted;
  const std::string ascii = "\r\n azAZ09;:=<>()&-,$";
  return toFile.Convert(ascii, converted) && converted == ascii;
}

struct Encoder {
  Converter* toFile = nullptr;  // none for UTF-8
  bool keepsAscii = true;
};

// Appends the line's characters, each converted as it stands.
void EmitLine(FileImage& image, std::string_view line, std::size_t textOffset, Encoder& encoder) {
  if (encoder.toFile == nullptr) return Emit(image, line, textOffset, line.size());
  std::string converted;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(line[at])), line.size() - at);
    std::string_view character = line.substr(at, length);
    if (length == 1 && static_cast<unsigned char>(line[at]) < 0x80 && encoder.keepsAscii) {
      std::size_t run = at;
      while (run < line.size() && static_cast<unsigned char>(line[run]) < 0x80) ++run;
      Emit(image, line.substr(at, run - at), textOffset + at, run - at);
      at = run;
      continue;
    }
    if (!encoder.toFile->Convert(character, converted)) {
      image.unwritable.push_back(textOffset + at);
      converted.assign(1, '?');
    }
    Emit(image, converted, textOffset + at, length);
    at += length;
  }
}

std::string Lowered(std::string_view name) {
  std::string lowered;
  for (char c : name) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

}  // namespace

bool IsUtf8(std::string_view encoding) {
  std::string name = Lowered(encoding);
  return name.empty() || name == "utf-8" || name == "utf8";
}

FileImage MakeFileImage(std::string_view text, const BufferFormat& format) {
  FileImage image;
  image.textSize = text.size();
  bool convertLines = format.textLineEnd != LineSeparator::Any && format.fileLineEnd != LineSeparator::Any &&
                      format.textLineEnd != format.fileLineEnd;
  bool utf8 = IsUtf8(format.encoding);
  if (!convertLines && utf8 && !format.byteOrderMark) return image;
  image.sameAsText = false;
  image.bytes.reserve(text.size() + text.size() / 8 + 4);
  Converter toFile(utf8 ? "UTF-8" : format.encoding, "UTF-8");
  image.encodingKnown = toFile.Open();
  Encoder encoder;
  if (!utf8 && image.encodingKnown) {
    encoder.toFile = &toFile;
    encoder.keepsAscii = KeepsAscii(toFile);
  }
  std::string mark;
  if (format.byteOrderMark && (encoder.toFile == nullptr ? (mark = "\xEF\xBB\xBF", true)
                                                           : toFile.Convert("\xEF\xBB\xBF", mark))) {
    image.pieces.push_back({0, 0});
    image.bytes = mark;
  }
  std::string_view textEnd = SeparatorBytes(format.textLineEnd);
  std::string fileEnd(SeparatorBytes(format.fileLineEnd));
  std::string convertedEnd;
  if (convertLines && encoder.toFile != nullptr && !encoder.keepsAscii && toFile.Convert(fileEnd, convertedEnd)) {
    fileEnd = convertedEnd;
  }
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = convertLines ? text.find(textEnd, at) : std::string_view::npos;
    std::size_t stop = end == std::string_view::npos ? text.size() : end;
    EmitLine(image, text.substr(at, stop - at), at, encoder);
    if (end == std::string_view::npos) break;
    Emit(image, fileEnd, end, textEnd.size());
    at = end + textEnd.size();
  }
  if (image.pieces.empty()) image.pieces.push_back({0, 0});
  return image;
}

namespace {

// The piece that holds `offset` of one side: the last that begins at or
// before it.
template <typename Begin>
std::size_t PieceAt(const FileImage& image, std::size_t offset, Begin begin) {
  auto after = std::upper_bound(image.pieces.begin(), image.pieces.end(), offset,
                                [&](std::size_t value, const ImagePiece& piece) { return value < begin(piece); });
  return after == image.pieces.begin() ? 0 : static_cast<std::size_t>(after - image.pieces.begin()) - 1;
}

// A piece's stretch of the file and of the text.
struct Stretch {
  std::size_t fileBegin = 0;
  std::size_t fileLength = 0;
  std::size_t textBegin = 0;
  std::size_t textLength = 0;
};

Stretch StretchOf(const FileImage& image, std::size_t piece) {
  const ImagePiece& p = image.pieces[piece];
  bool last = piece + 1 == image.pieces.size();
  std::size_t fileEnd = last ? image.bytes.size() : image.pieces[piece + 1].fileBegin;
  std::size_t textEnd = last ? image.textSize : image.pieces[piece + 1].textBegin;
  return {p.fileBegin, fileEnd - p.fileBegin, p.textBegin, textEnd - p.textBegin};
}

std::size_t Across(std::size_t offset, std::size_t fromBegin, std::size_t fromLength, std::size_t toBegin,
                   std::size_t toLength) {
  if (offset <= fromBegin) return toBegin;
  if (fromLength == toLength) return toBegin + std::min(offset - fromBegin, toLength);
  return toBegin + toLength;
}

}  // namespace

std::size_t TextOffsetOfFile(const FileImage& image, std::size_t fileOffset) {
  if (image.sameAsText) return std::min(fileOffset, image.textSize);
  Stretch s = StretchOf(image, PieceAt(image, fileOffset, [](const ImagePiece& q) { return q.fileBegin; }));
  return Across(fileOffset, s.fileBegin, s.fileLength, s.textBegin, s.textLength);
}

std::size_t FileOffsetOfText(const FileImage& image, std::size_t textOffset) {
  if (image.sameAsText) return std::min(textOffset, image.textSize);
  Stretch s = StretchOf(image, PieceAt(image, textOffset, [](const ImagePiece& q) { return q.textBegin; }));
  return Across(textOffset, s.textBegin, s.textLength, s.fileBegin, s.fileLength);
}

std::string DecodedText(const BufferFormat& format, std::string_view fileBytes) {
  if (IsUtf8(format.encoding)) return std::string(fileBytes);
  Converter toText("UTF-8", format.encoding);
  if (!toText.Open()) return std::string(fileBytes);
  std::string decoded;
  std::string converted;
  for (std::size_t at = 0; at < fileBytes.size();) {
    // Whole runs at a time; a byte the encoding refuses, alone.
    std::size_t run = 1;
    while (at + run < fileBytes.size() && static_cast<unsigned char>(fileBytes[at + run]) < 0x80) ++run;
    if (toText.Convert(fileBytes.substr(at, run), converted)) {
      decoded += converted;
      at += run;
    } else if (toText.Convert(fileBytes.substr(at, 1), converted)) {
      decoded += converted;
      ++at;
    } else {
      decoded += "\xEF\xBF\xBD";
      ++at;
    }
  }
  return decoded;
}
