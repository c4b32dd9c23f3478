#include "tests/support/capture.h"

#include "driver/driver.h"
#include "text/line_reader.h"

void CompilerSandbox::Keep(void* context, const Message& message, std::initializer_list<std::string_view> pieces) {
  MessageKind kind = message.kind;
  std::uint64_t line = message.line;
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

// The lines are a source of their own, read by the compiler's reader (LF
// lines are Unix lines to it); the line numbers go on from the last call.
std::string CompilerSandbox::Compile(std::string_view lines) {
  static LineReader reader;  // too large for the stack
  StartReadingMemory(reader, lines);
  CompileSource(base, state, reader);
  return Console();
}
