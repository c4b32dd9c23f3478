#include "tests/support/capture.h"

#include "driver/driver.h"

namespace {

void KeepMessage(void* context, MessageKind, std::uint64_t, std::initializer_list<std::string_view> pieces) {
  std::string& messages = *static_cast<std::string*>(context);
  for (std::string_view piece : pieces) messages += piece;
  messages += '\n';
}

}  // namespace

CompilerSandbox::CompilerSandbox() { Reset(); }

void CompilerSandbox::Reset() {
  base = KnowledgeBase{};
  state = CompileState{};
  state.messages = {KeepMessage, &messages_};
}

std::string CompilerSandbox::Compile(std::string_view lines) {
  while (!lines.empty()) {
    std::size_t end = lines.find('\n');
    std::string_view line = lines.substr(0, end);
    ++state.lineNumber;
    state.currentLine = line;
    CompileLine(base, state, line);
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
  return Console();
}
