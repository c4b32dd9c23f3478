// What a watcher of a compilation is told: where each line and each name
// stood. An editor's server watches a compilation so; the compiler itself
// has none.
#pragma once

#include <cstdint>
#include <string_view>

/// Names come as the view of the line being compiled that the line
/// compilers were given (spaces around kept), so that their place in the
/// line is known.
struct CompileObserver {
  /// A name FindStatement looked up, and the statement found: 0 when
  /// none was (a bad character, no such statement, or an earlier error).
  void (*lookedUp)(void* context, std::string_view text, std::uint8_t found) = nullptr;
  /// The name part of a declaration and its slot; 0 when the name was
  /// refused as already taken.
  void (*declared)(void* context, std::string_view text, std::uint8_t number) = nullptr;
  /// A line read into currentLine, about to be compiled: the offsets in
  /// the input where it starts and where its bytes end (past the
  /// kLineLength it keeps, before its line end).
  void (*lineRead)(void* context, std::uint64_t start, std::uint64_t end) = nullptr;
  /// The line compiled.
  void (*lineCompiled)(void* context) = nullptr;
  void* context = nullptr;
};
