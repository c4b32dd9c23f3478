// In-process test support: fresh tables and the console captured.
#pragma once

#include <string>
#include <string_view>

#include "text/fixed_text.h"

/// Replaces the console writes of the I/O layer with a string for its
/// lifetime, standard error's with another, and starts from fresh tables.
/// Located lines name the file "kb.txt".
class CompilerSandbox {
 public:
  CompilerSandbox();
  ~CompilerSandbox();
  CompilerSandbox(const CompilerSandbox&) = delete;
  CompilerSandbox& operator=(const CompilerSandbox&) = delete;

  /// Compiles each line (separated by '\n' here, for readability) and
  /// returns what the console got, with every CR LF shown as '\n'.
  std::string Compile(std::string_view lines);
  /// What the console has got so far, CR LF shown as '\n'.
  std::string Console();
  /// What standard error has got so far, byte for byte.
  std::string Errors();
};
