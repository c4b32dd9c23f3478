// One run: get the source's name, compile the source line by line, then
// either name the bad line or write the compiled base. Every step is
// handed the run's record (driver/run.h); RunCompiler, at the end, is the
// whole pipeline.
#include "driver/run.h"

#include <charconv>
#include <string>
#include <vector>

#include "base/compile_state.h"
#include "base/knowledge_base.h"
#include "base/messages.h"
#include "driver/driver.h"
#include "driver/notes.h"
#include "driver/usage.h"
#include "output/closing_checks.h"
#include "output/compiled_base.h"
#include "output/output_name.h"
#include "system/console.h"
#include "system/file_name.h"
#include "system/file_placement.h"
#include "system/io_layer.h"

namespace {

// Errors and warnings on standard output as the language fixes them, and
// located on standard error for editors, at the line where an editor
// shows the line; notes there alone. The sink's context is the run.
void WriteMessageToConsole(void* context, const Message& message, std::initializer_list<std::string_view> pieces) {
  const CompilerRun& run = *static_cast<const CompilerRun*>(context);
  std::uint64_t line = EditorLine(run.state, message.line);
  switch (message.kind) {
    case MessageKind::Error:
      WriteMessageLine(run.locationFile, kErrorKind, line, pieces);
      break;
    case MessageKind::Warning:
      WriteMessageLine(run.locationFile, kWarningKind, line, pieces);
      break;
    case MessageKind::Note:
      WriteLocatedLine(run.locationFile, kNoteKind, line, pieces);
      break;
  }
}

// The note after a failure names the run's source and compiled base.
void NoteIoFailureOfRun(const void* context, IoOperation operation, std::string_view reason) {
  const CompilerRun& run = *static_cast<const CompilerRun*>(context);
  NoteIoFailure(operation, reason, run.source, run.baseName);
}

// The console's messages as the compilation's sink, and the note after an
// I/O failure, both told of this run; standard input read from the start.
void BeginRun(CompilerRun& run) {
  run.state.messages = {WriteMessageToConsole, &run};
  ioFailureNote = {NoteIoFailureOfRun, &run};
  run.source = {};
  run.sourceFile = -1;
  run.locationFile = {};
  run.baseName = {};
  StartReading(run.reader, kStandardInput, IoOperation::ReadAnswer);
}

void ReadSourceNameAtPrompt(CompilerRun& run, Text& name) {
  WritePrompt(msg::kPrompt);
  // The answer ends at its first CR or LF, as the Enter key ends it at a
  // terminal.
  bool ended = ReadLine(run.reader, name);
  if (!ended && !run.reader.atTerminal) NoteAnswerWithoutLineEnd();
}

// The source's name as given, once more as the file system gets it, and
// as located lines name it: the file as the file system got its name, or
// standard input as compilers on Linux call it.
void NameSource(CompilerRun& run) {
  run.source.onDisk.Assign(FileSystemName(run.source.given));
  run.locationFile = run.source.given.Empty() ? std::string_view("<stdin>") : run.source.onDisk.View();
}

// The first argument, whole, names the source: the shell has split the
// command line already, and a name may hold any byte but 0 and '/'. An
// empty one names nothing, and the name is asked for; "-" as the whole
// first argument reads standard input, as an empty answer does (a file
// named "-" is reached as ./-). The name is made once, here.
void TakeSourceName(CompilerRun& run, int argc, const char* const* argv) {
  std::string_view first = argc > 1 ? argv[1] : "";
  Text& given = run.source.given;
  if (first.empty()) {
    ReadSourceNameAtPrompt(run, given);
  } else if (first != "-") {
    given = first;
  }
  NameSource(run);
}

// Opens the source, or reads on from standard input for an empty name,
// and keeps its identity.
void OpenSource(CompilerRun& run) {
  if (run.source.given.Empty()) {
    // The prompt's empty answer or the argument "-": the reader is on
    // standard input already, and reads on from there.
    ReadOnAsSource(run.reader, IoOperation::ReadSource);
    IdentifyFile(IoOperation::OpenSource, kStandardInput, run.sourceIdentity);
  } else {
    run.sourceFile = OpenForReading(IoOperation::OpenSource, std::string(run.source.onDisk).c_str(), run.sourceIdentity);
    StartReading(run.reader, run.sourceFile, IoOperation::ReadSource);
  }
  NoteSourceName(run.source);
}

void CloseSource(const CompilerRun& run) {
  if (run.sourceFile >= 0) CloseFile(IoOperation::CloseSource, run.sourceFile);
}

// "Na radku c.N : LINE" for the line with the error; exit status 1.
int ReportBadLine(const CompileState& state) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, state.lineNumber).ptr;
  WriteConsoleLine({msg::kOnLine, {digits, static_cast<std::size_t>(end - digits)}, msg::kOnLineSeparator,
                    state.currentLine});
  return 1;
}

int RefuseOverwritingSource(const OutputName& name) {
  WriteConsoleLine({msg::kOutputFilePrefix, name.onDisk, msg::kWouldOverwriteSuffix});
  return 5;
}

// A source compiled for another program's output (CompileHeldSource):
// its messages are located on standard error at once, as kbc writes them;
// the lines of its warnings on standard output are held back, written
// before an error (standard output is then exactly kbc's) and dropped
// when the source compiles, so that standard output holds nothing but
// that program's output.
struct HeldSource {
  const CompilerRun& run;
  std::vector<std::string> warningLines;
};

void WriteHeldWarnings(HeldSource& held) {
  for (const std::string& warning : held.warningLines) WriteConsoleLine({warning});
  held.warningLines.clear();
}

void WriteMessageOfHeldSource(void* context, const Message& message, std::initializer_list<std::string_view> pieces) {
  HeldSource& held = *static_cast<HeldSource*>(context);
  std::uint64_t line = EditorLine(held.run.state, message.line);
  switch (message.kind) {
    case MessageKind::Error:
      WriteHeldWarnings(held);
      WriteMessageLine(held.run.locationFile, kErrorKind, line, pieces);
      break;
    case MessageKind::Warning:
      held.warningLines.emplace_back();
      for (std::string_view piece : pieces) held.warningLines.back() += piece;
      WriteLocatedLine(held.run.locationFile, kWarningKind, line, pieces);
      break;
    case MessageKind::Note:
      WriteLocatedLine(held.run.locationFile, kNoteKind, line, pieces);
      break;
  }
}

// Up to 200 lines that come at once: written together, one write to each
// stream, where a write a line cost more than compiling 300 rules.
void WarnOfGoalsInNoRuleNow(void* context) {
  CompilerRun& run = *static_cast<CompilerRun*>(context);
  BeginConsoleBatch();
  WarnOfGoalsInNoRule(run.base, run.state);
  EndConsoleBatch();
}

// After a clean compile: the warnings, each where it falls between the
// steps, and the compiled base in place under its name. Returns the exit
// status: 0, or 5 when the base would replace the source.
int WriteOutput(CompilerRun& run) {
  OutputName name = OutputNameFor(run.source.given);
  run.baseName.Assign(name.onDisk);
  NoteOutputName(run.source, name);
  WarnIfNoGoals(run.base, run.state);
  // Made in memory, the texts left where the statements hold them, and
  // given to the file in a write or two.
  LineBuffer bytes{run.compiledBase};
  std::size_t pieces = FormatCompiledBaseInPieces(run.base, bytes, run.compiledBasePieces);
  // The goals in no rule are warned of once the base's file is open: after
  // a failure to open it or the source found under the name, never before.
  if (!PutFileInPlace(name.onDisk, FilePieces(run.compiledBasePieces, pieces), run.sourceIdentity,
                      {WarnOfGoalsInNoRuleNow, &run})) {
    return RefuseOverwritingSource(name);
  }
  return 0;
}

}  // namespace

std::string IgnoredArguments(int argc, const char* const* argv) {
  constexpr std::size_t kShown = 400;
  std::string shown;
  for (int i = 2; i < argc; ++i) {
    std::string_view argument(argv[i]);
    if (argument.empty()) continue;
    if (shown.size() + argument.size() > kShown) return shown + " ...";
    if (!shown.empty()) shown += ' ';
    shown += argument;
  }
  return shown;
}

int RunCompiler(CompilerRun& run, int argc, const char* const* argv) {
  if (argc > 1 && AnswerOption(argv[1])) return 0;
  BeginRun(run);
  TakeSourceName(run, argc, argv);
  NoteIgnoredArguments(IgnoredArguments(argc, argv));
  OpenSource(run);
  CompileSource(run.base, run.state, run.reader);
  CloseSource(run);
  if (run.state.errorFlag) return ReportBadLine(run.state);
  return WriteOutput(run);
}

int CompileHeldSource(CompilerRun& run, std::string_view name, std::string_view bytes) {
  HeldSource held{run, {}};
  run.state.messages = {WriteMessageOfHeldSource, &held};
  run.source = {};
  run.sourceFile = -1;
  if (name != "-") run.source.given = name;
  NameSource(run);
  NoteSourceName(run.source);
  StartReadingMemory(run.reader, bytes);
  CompileSource(run.base, run.state, run.reader);
  if (run.state.errorFlag) {
    WriteHeldWarnings(held);
    return ReportBadLine(run.state);
  }
  WarnIfNoGoals(run.base, run.state);
  WarnOfGoalsInNoRule(run.base, run.state);
  run.state.messages = {};
  return 0;
}
