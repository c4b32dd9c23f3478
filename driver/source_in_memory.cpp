#include "driver/source_in_memory.h"

#include "driver/run.h"

namespace {

// The run's record, as kbc keeps it: in static storage, far too large for
// a stack, its buffers untouched until a source is compiled.
constinit CompilerRun heldRun;

}  // namespace

int CompileSourceInMemory(std::string_view name, std::string_view bytes, KnowledgeBase& base,
                          std::vector<std::string>& writtenNames) {
  int status = CompileHeldSource(heldRun, name, bytes);
  if (status != 0) return status;
  base = heldRun.base;
  writtenNames.assign(static_cast<std::size_t>(base.statementCount) + 1, "");
  for (int i = 1; i <= base.statementCount; ++i) {
    writtenNames[static_cast<std::size_t>(i)] = std::string(WrittenName(heldRun.state, static_cast<std::uint8_t>(i)));
  }
  return 0;
}
