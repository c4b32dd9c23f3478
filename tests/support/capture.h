// In-process test support: a fresh knowledge base and compilation whose
// messages are kept in a string.
#pragma once

#include <string>
#include <string_view>

#include "base/tables.h"

/// One compilation of its own, with its messages captured.
class CompilerSandbox {
 public:
  CompilerSandbox();
  CompilerSandbox(const CompilerSandbox&) = delete;
  CompilerSandbox& operator=(const CompilerSandbox&) = delete;

  /// Compiles each line (separated by '\n' here, for readability) and
  /// returns the messages so far, one line each, ended by '\n'.
  std::string Compile(std::string_view lines);
  /// Starts again from an empty base and compilation; the messages stay.
  void Reset();
  /// The messages so far, one line each, ended by '\n'.
  std::string Console() const { return messages_; }

  KnowledgeBase base;
  CompileState state;

 private:
  std::string messages_;
};
