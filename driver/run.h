// One run of kbc, from the command line to the exit status: the record of
// what the run holds, which its steps are handed, and the run itself.
#pragma once

#include <string>
#include <string_view>

#include "base/largest_base.h"
#include "base/compile_state.h"
#include "base/knowledge_base.h"
#include "system/file_identity.h"
#include "text/fixed_text.h"
#include "text/line_reader.h"

/// The source's name, made once: as given (the first argument, or the
/// answer at the prompt, each as a line holds it: its first 255
/// characters) and as the file system gets it. Empty for standard input.
struct SourceName {
  Text given;
  Text onDisk;
};

/// Everything one run of kbc holds, from the name of its source to the
/// bytes of its compiled base: handed whole to each step of the run, and
/// to the console's sink and the note after an I/O failure as their
/// context. Far too large for a stack: a program keeps it in static
/// storage, initialised at compile time (so its buffers stay untouched
/// pages until used: it holds texts of fixed capacity, no std::string).
struct CompilerRun {
  KnowledgeBase base;
  CompileState state;
  /// Reads standard input from the start of the run (the prompt's answer,
  /// and the source after an empty answer or "-": one reader, so nothing
  /// read ahead after the answer is lost), or the source's file.
  LineReader reader;
  SourceName source;
  /// The source's file as the run opened it, and its identity, which the
  /// compiled base may never replace. -1 for standard input.
  int sourceFile = -1;
  FileIdentity sourceIdentity;
  /// What located lines on standard error name the source by: its name
  /// as the file system got it, or "<stdin>". Empty until it is known.
  std::string_view locationFile;
  /// The compiled base's name as the file system gets it, made once the
  /// source has compiled (OutputNameFor); empty before.
  Text baseName;
  /// The compiled base as it is written: its bytes but for the texts made
  /// here, and the pieces, texts included, that the file is written from.
  std::string_view compiledBasePieces[kCompiledBasePieces];
  char compiledBase[kLargestBase]{};
};

/// The arguments after the first, which are not compiled, side by side
/// with a space between, as far as a note shows them (empty ones left
/// out): "" when there are none. The first argument, whole, names the
/// source.
std::string IgnoredArguments(int argc, const char* const* argv);

/// Runs one compilation of the source the command line names in `run`,
/// whose `base` and `state` must be fresh (the run sets the rest), and
/// returns its exit status (0, 1, or 5 for a refused output). A file or
/// console failure ends the process instead.
int RunCompiler(CompilerRun& run, int argc, const char* const* argv);

/// Compiles `bytes`, a source held in memory that the command line names
/// `name` ("" or "-" for standard input), in `run`, whose `base` and
/// `state` must be fresh, as kbc compiles that source: an error is
/// written exactly as kbc writes it, the warnings before it too, and gives
/// kbc's exit status 1; a source that compiles gives 0, its warnings
/// located on standard error alone; no compiled base is written. The note
/// after an I/O failure stays the caller's.
int CompileHeldSource(CompilerRun& run, std::string_view name, std::string_view bytes);
