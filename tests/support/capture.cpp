#include "tests/support/capture.h"

#include "driver/driver.h"

void CompilerSandbox::Keep(void* context, MessageKind kind, std::uint64_t line,
                           std::initializer_list<std::string_view> pieces) {
  CompilerSandbox& sandbox = *static_cast<CompilerSandbox*>(context);
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  static constexpr const char* kKinds[] = {"error", "warning", "note"};
  sandbox.located_ += "kb.txt:" + std::to_string(line) + ": " + kKinds[static_cast<int>(kind)] + ": " + text + "\n";
  if (kind != MessageKind::Note) sandbox.console_ += text + "\n";
}

CompilerSandbox::CompilerSandbox() { Reset(); }

void CompilerSandbox::Reset() {
  base = KnowledgeBase{};
  state = CompileState{};
  state.messages = {Keep, this};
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
