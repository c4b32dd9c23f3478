// kbc-floor: the floor of kbc's whole job on a source, which no compiler
// can go below. It does what a run of kbc must do however fast it
// compiles, through the very same system/ layer, and compiles nothing:
// the process's set-up (standard descriptors, the interrupt's handler),
// the source opened, looked at for a terminal and read to its end in the
// reader's own buffer size, closed, and then a base of the given size
// made in static storage and put in place by the same safe commit, its
// flush included.
//
//   kbc-floor SOURCE BASE SIZE
//
// SIZE is the size of the base to write, that of the base kbc makes of
// SOURCE (bench/run_all.sh passes it). Exit status 0, or a failure as kbc
// reports it.
#include <charconv>
#include <cstring>
#include <string_view>

#include "base/largest_base.h"
#include "system/file_identity.h"
#include "system/file_placement.h"
#include "system/io_layer.h"
#include "system/process_setup.h"
#include "text/line_reader.h"

namespace {

// As kbc keeps its reader and its base's bytes: in static storage, the
// buffer page-aligned and of the reader's size.
alignas(4096) char readBuffer[LineReader::kBufferSize];
char baseBytes[kLargestBase];

int Usage() {
  TryWriteToStandardError("usage: kbc-floor SOURCE BASE SIZE (SIZE at most the largest base)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ReserveStandardDescriptors();
  InstallSignalHandlers();
  std::size_t size = 0;
  std::string_view sizeText = argc == 4 ? argv[3] : "";
  auto parsed = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  if (argc != 4 || parsed.ec != std::errc{} || size > kLargestBase) return Usage();
  // kbc looks at standard input before it knows its source.
  IsTerminal(kStandardInput);
  FileIdentity identity;
  int source = OpenForReading(IoOperation::OpenSource, argv[1], identity);
  IsTerminal(source);
  while (ReadSome(IoOperation::ReadSource, source, readBuffer, sizeof readBuffer) > 0) {
  }
  CloseFile(IoOperation::CloseSource, source);
  // Every byte written once, as kbc writes each byte of a base once: its
  // texts as it declares the statements, the rest as it formats the base.
  std::memset(baseBytes, ' ', size);
  PutFileInPlace(argv[2], {baseBytes, size}, identity, {});
  return 0;
}
