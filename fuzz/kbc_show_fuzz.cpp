// libFuzzer harness for kbc-show's reader: arbitrary bytes as a compiled
// base. The reader must never crash or read past the bytes; and a base it
// accepts must be one kbc could have written, which is tested the strong
// way: the source recovered from it compiles back to the very same bytes.
// The DOT back end runs on every accepted base too, whole and for one
// goal. Console output goes nowhere; no file is touched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/tables.h"
#include "driver/driver.h"
#include "output/compiled_base.h"
#include "show/draw_network.h"
#include "show/read_base.h"
#include "show/recover_source.h"
#include "text/io_layer.h"
#include "text/line_buffer.h"

namespace {

ssize_t SwallowWrite(IoOperation, int, const void*, std::size_t size) { return static_cast<ssize_t>(size); }

// Compiles `source` line by line (lines end with CR LF) as the driver
// would, into fresh tables.
void CompileBack(std::string_view source) {
  ResetTables();
  while (!source.empty() && !compileState.errorFlag) {
    std::size_t end = source.find("\r\n");
    if (end == std::string_view::npos) abort();  // every recovered line ends with CR LF
    ++compileState.lineNumber;
    compileState.currentLine = source.substr(0, end);
    if (source.substr(0, end).size() > Text::kCapacity) abort();  // a line kbc would cut
    CompileLine(compileState.currentLine);
    source.remove_prefix(end + 2);
  }
  if (compileState.errorFlag) abort();
}

std::vector<char> storage(kLargestBase);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ioBackend = kPosixBackend;
  ioBackend.write = SwallowWrite;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size > kLargestBase) return 0;
  BaseProblem problem;
  if (!ReadCompiledBase(bytes, problem)) return 0;
  NetworkDot();
  // And the drawing of one goal, a different one from input to input.
  if (compileState.statementCount > 0) NetworkDot({.goal = 1 + static_cast<int>(size % compileState.statementCount)});
  std::string source = RecoveredSource();
  CompileBack(source);
  compileState.goalCount = 0;
  for (int i = 1; i <= compileState.statementCount; ++i) compileState.goalCount += statementTable[i].isGoal ? 1 : 0;
  LineBuffer base{storage};
  FormatCompiledBase(base);
  if (Contents(base) != bytes) abort();
  return 0;
}
