// One run: get the source's name, compile the source line by line, then
// either name the bad line or write the compiled base.
#include <charconv>
#include <string>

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
#include "text/line_reader.h"

namespace {

// Static: the reader's buffer is too large for the stack. The same reader
// reads the prompt's answer and then, for an empty answer, the source from
// standard input, so nothing read ahead after the answer is lost.
constinit LineReader reader;
// What the note after a failure names, which the I/O layer calls without
// the run: its compilation, and the compiled base's name once it is made.
const CompileState* running = nullptr;
std::string runningBase;
static_assert(LineReader::kBufferSize >= kLargestBase, "the read buffer holds the compiled base");

// Errors and warnings on standard output as the language fixes them, and
// located on standard error for editors, at the line where an editor
// shows the line; notes there alone.
void WriteMessageToConsole(void*, MessageKind kind, std::uint64_t line,
                           std::initializer_list<std::string_view> pieces) {
  line = EditorLine(*running, line);
  switch (kind) {
    case MessageKind::Error:
      WriteMessageLine(kErrorKind, line, pieces);
      break;
    case MessageKind::Warning:
      WriteMessageLine(kWarningKind, line, pieces);
      break;
    case MessageKind::Note:
      WriteLocatedLine(kNoteKind, line, pieces);
      break;
  }
}

void NoteIoFailureOfThisRun(IoOperation operation, std::string_view reason) {
  NoteIoFailure(operation, reason, running->sourceName, runningBase);
}

void ReadSourceNameAtPrompt(CompileState& state) {
  WritePrompt(msg::kPrompt);
  StartReading(reader, kStandardInput, IoOperation::ReadAnswer);
  // The answer ends at its first CR or LF, as the Enter key ends it at a
  // terminal.
  bool ended = ReadLine(reader, state.sourceName);
  if (!ended && !reader.atTerminal) NoteAnswerWithoutLineEnd();
}

// What located lines name the source by: the file as the file system got
// its name, or standard input as compilers on Linux call it.
void NameSourceForLocations(const CompileState& state) {
  if (state.sourceName.Empty()) {
    SetLocationFile("<stdin>");
  } else {
    SetLocationFile(FileSystemName(state.sourceName));
  }
}

// Opens the source, or keeps reading standard input for an empty name.
// Returns the descriptor to close afterwards, or -1 for standard input.
int OpenSource(const CompileState& state, FileIdentity& identity) {
  int fd = -1;
  if (state.sourceName.Empty()) {
    // The prompt's empty answer or the argument "-": the reader is on
    // standard input already, and reads on from there.
    reader.readOperation = IoOperation::ReadSource;
    ReadOnAsSource(reader);
    IdentifyFile(IoOperation::OpenSource, kStandardInput, identity);
  } else {
    fd = OpenForReading(FileSystemName(state.sourceName).c_str(), identity);
    StartReading(reader, fd, IoOperation::ReadSource);
  }
  NoteSourceName(state.sourceName);
  return fd;
}

void ReportBadLine(const CompileState& state) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, state.lineNumber).ptr;
  WriteConsoleLine({msg::kOnLine, {digits, static_cast<std::size_t>(end - digits)}, msg::kOnLineSeparator,
                    state.currentLine});
}

int RefuseOverwritingSource(const OutputName& name) {
  WriteConsoleLine({msg::kOutputFilePrefix, name.onDisk, msg::kWouldOverwriteSuffix});
  return 5;
}

// What the warnings about goals in no rule concern.
struct ClosingWarnings {
  const KnowledgeBase& base;
  CompileState& state;
};

void WarnOfGoalsInNoRuleNow(void* context) {
  ClosingWarnings& warnings = *static_cast<ClosingWarnings*>(context);
  WarnOfGoalsInNoRule(warnings.base, warnings.state);
}

// After a clean compile: the warnings, each where it falls between the
// steps, and the compiled base in place under its name. Returns the exit
// status: 0, or 5 when the base would replace the source.
int WriteOutput(const KnowledgeBase& base, CompileState& state, const FileIdentity& source) {
  OutputName name = OutputNameFor(state.sourceName);
  runningBase = name.onDisk;
  NoteOutputName(state.sourceName, name);
  WarnIfNoGoals(base, state);
  // The source is read: its buffer, in memory already, holds the base,
  // which is made whole there and given to the file in one write.
  LineBuffer bytes{reader.buffer};
  FormatCompiledBase(base, bytes);
  // The goals in no rule are warned of once the base's file is open: after
  // a failure to open it or the source found under the name, never before.
  ClosingWarnings warnings{base, state};
  if (!PutFileInPlace(name.onDisk, Contents(bytes), source, {WarnOfGoalsInNoRuleNow, &warnings})) {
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

int RunCompiler(KnowledgeBase& base, CompileState& state, int argc, const char* const* argv) {
  if (argc > 1 && AnswerOption(argv[1])) return 0;
  state.messages = {WriteMessageToConsole, nullptr};
  running = &state;
  ioFailureNote = NoteIoFailureOfThisRun;
  SetLocationFile({});

  // The first argument, whole, names the source: the shell has split the
  // command line already, and a name may hold any byte but 0 and '/'. An
  // empty one names nothing, and the name is asked for.
  std::string_view first = argc > 1 ? argv[1] : "";
  if (!first.empty()) {
    // "-" as the whole first argument reads standard input, as an empty
    // answer does (a file named "-" is reached as ./-).
    if (first == "-") {
      StartReading(reader, kStandardInput, IoOperation::ReadSource);
    } else {
      state.sourceName = first;
    }
  } else {
    ReadSourceNameAtPrompt(state);
  }
  NoteIgnoredArguments(IgnoredArguments(argc, argv));

  FileIdentity source;
  NameSourceForLocations(state);
  int fd = OpenSource(state, source);
  CompileSource(base, state, reader);
  if (fd >= 0) CloseFile(IoOperation::CloseSource, fd);

  if (state.errorFlag) {
    ReportBadLine(state);
    return 1;
  }
  return WriteOutput(base, state, source);
}
