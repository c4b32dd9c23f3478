// What a watcher of a compilation is told: where each line and each name
// stood, what each name was there, and each rule and group as it is
// added. An editor's server watches a compilation so; the compiler itself
// has none.
#pragma once

#include <cstdint>
#include <string_view>

/// What a name stands for in its line: the name a declaration declares;
/// in a rule, the context before its first ':', a premise, the conclusion
/// after its "=>"; a group's member.
enum class NameRole : std::uint8_t { Declaration, Premise, Context, Conclusion, Member };

/// A name of the line being compiled, as the view of that line that the
/// line compilers were given (spaces around kept, a negation's '-' left
/// out), so that its place in the line is known.
struct NameFact {
  std::string_view text;
  /// The statement it names, or a declaration's slot; 0 when none was
  /// found (a bad character, no such statement, or an earlier error) or
  /// the declaration was refused as its name is taken.
  std::uint8_t statement = 0;
  NameRole role = NameRole::Premise;
  bool negated = false;  // a premise or context written with '-'
};

/// Each call is skipped when its pointer is null: a compilation without
/// an observer pays a null test per name and per line.
struct CompileObserver {
  /// Every name looked up, and every declaration's name.
  void (*named)(void* context, const NameFact& name) = nullptr;
  /// A rule added to the base: base.rules[number].
  void (*ruleAdded)(void* context, std::uint16_t number) = nullptr;
  /// A group begun by its first member: > 0 plain, < 0 numeric.
  void (*groupAdded)(void* context, std::int16_t number) = nullptr;
  /// A line read into currentLine, about to be compiled: the offsets in
  /// the input where it starts and where its bytes end (past the
  /// kLineLength it keeps, before its line end).
  void (*lineRead)(void* context, std::uint64_t start, std::uint64_t end) = nullptr;
  /// The line compiled.
  void (*lineCompiled)(void* context) = nullptr;
  void* context = nullptr;
};
