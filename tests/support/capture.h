// In-process test support: a fresh knowledge base and compilation whose
// messages are kept in strings.
#pragma once

#include <string>
#include <string_view>

#include "base/compile_state.h"
#include "base/knowledge_base.h"

/// One compilation of its own, with its messages captured.
class CompilerSandbox {
 public:
  CompilerSandbox();
  CompilerSandbox(const CompilerSandbox&) = delete;
  CompilerSandbox& operator=(const CompilerSandbox&) = delete;

  /// Compiles each line (separated by '\n' here, for readability) and
  /// returns the console's messages so far.
  std::string Compile(std::string_view lines);
  /// Starts again from an empty base and compilation; the messages stay.
  void Reset();
  /// The errors and warnings so far, as standard output has them, one
  /// line each, ended by '\n'.
  std::string Console() const { return console_; }
  /// Every message so far located as on standard error, the file named
  /// "kb.txt": "kb.txt:LINE: KIND: MESSAGE\n".
  std::string Errors() const { return located_; }

  KnowledgeBase base;
  CompileState state;

 private:
  static void Keep(void* context, const Message& message, std::initializer_list<std::string_view> pieces);

  std::string console_;
  std::string located_;
};
