// libFuzzer harness for kbc-show's reader: arbitrary bytes as a compiled
// base. The reader must never crash or read past the bytes; and a base it
// accepts must be one kbc could have written, which is tested the strong
// way: the source recovered from it compiles back to the very same bytes.
// The DOT back end runs on every accepted base too, whole and for one
// goal, its texts as they are, as UTF-8 whatever they hold, and decoded
// from a code page. Nothing is written anywhere; no file is touched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/knowledge_base.h"
#include "driver/driver.h"
#include "output/compiled_base.h"
#include "show/draw_network.h"
#include "show/picture_texts.h"
#include "show/read_base.h"
#include "show/recover_source.h"
#include "text/line_buffer.h"
#include "text/line_reader.h"

namespace {

// Every recovered line ends with CR LF and keeps within the 255
// characters kbc reads of a line.
void CheckLines(std::string_view source) {
  while (!source.empty()) {
    std::size_t end = source.find("\r\n");
    if (end == std::string_view::npos || end > Text::kCapacity) abort();
    source.remove_prefix(end + 2);
  }
}

// Compiles `source` into `base` as kbc compiles a file.
void CompileBack(std::string_view source, KnowledgeBase& base) {
  static CompileState state;
  static LineReader reader;
  state = CompileState{};
  StartReadingMemory(reader, source);
  CompileSource(base, state, reader);
  if (state.errorFlag) abort();
}

std::vector<char> storage(kLargestBase);
KnowledgeBase read;
KnowledgeBase compiled;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size > kLargestBase) return 0;
  BaseProblem problem;
  if (!ReadCompiledBase(bytes, read, problem)) return 0;
  NetworkDot(read);
  // And the drawing of one goal, a different one from input to input.
  if (read.statementCount > 0) NetworkDot(read, {.goal = 1 + static_cast<int>(size % read.statementCount)});
  Drawing utf8;
  ChooseTexts(read, "", utf8);
  utf8.utf8 = true;  // labels cut in characters, also of bytes that are no UTF-8
  NetworkDot(read, utf8);
  Drawing decoded;
  ChooseTexts(read, "cp852", decoded);
  NetworkDot(read, decoded);
  std::string source = RecoveredSource(PlanRecovery(read));
  CheckLines(source);
  compiled = KnowledgeBase{};
  CompileBack(source, compiled);
  LineBuffer base{storage};
  FormatCompiledBase(compiled, base);
  if (Contents(base) != bytes) abort();
  return 0;
}
