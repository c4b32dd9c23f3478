// One run: reset the tables, get the source's name, compile it line by
// line, then either name the bad line or write the compiled base.
#include <unistd.h>

#include <charconv>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/tables.h"
#include "driver/driver.h"
#include "driver/notes.h"
#include "driver/usage.h"
#include "output/compiled_base.h"
#include "text/console.h"
#include "text/file_name.h"
#include "text/io_layer.h"
#include "text/line_reader.h"

namespace {

// Static: the reader's buffer is too large for the stack. The same reader
// reads the prompt's answer and then, for an empty answer, the source from
// standard input, so nothing read ahead after the answer is lost.
constinit LineReader reader;
static_assert(LineReader::kBufferSize >= kLargestBase, "the read buffer holds the compiled base");

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

void ReadSourceNameAtPrompt() {
  WritePrompt(msg::kPrompt);
  StartReading(reader, STDIN_FILENO, IoOperation::ReadAnswer);
  // The answer ends at its first CR or LF, as the Enter key ends it at a
  // terminal.
  bool ended = ReadLine(reader, compileState.sourceName);
  if (!ended && !reader.atTerminal) NoteAnswerWithoutLineEnd();
}

// What located lines name the source by: the file as the file system got
// its name, or standard input as compilers on Linux call it.
void NameSourceForLocations() {
  if (compileState.sourceName.Empty()) {
    SetLocationFile("<stdin>");
  } else {
    SetLocationFile(FileSystemName(compileState.sourceName));
  }
}

// Opens the source, or keeps reading standard input for an empty name.
// Returns the descriptor to close afterwards, or -1 for standard input.
int OpenSource(FileIdentity& identity) {
  struct stat info = {};
  int fd = -1;
  if (compileState.sourceName.Empty()) {
    // The prompt's empty answer or the argument "-": the reader is on
    // standard input already, and reads on from there.
    reader.readOperation = IoOperation::ReadSource;
    ReadOnAsSource(reader);
    ioBackend.fstat(IoOperation::OpenSource, STDIN_FILENO, &info);
  } else {
    fd = OpenForReading(FileSystemName(compileState.sourceName).c_str(), info);
    StartReading(reader, fd, IoOperation::ReadSource);
  }
  identity = {info.st_dev, info.st_ino};
  NoteSourceName(compileState.sourceName);
  return fd;
}

// Blank and comment lines are counted and skipped where they lie; every
// other line is read into currentLine, which a bad line's report shows.
void CompileSource() {
  compileState.lineNumber = 0;
  while (!AtSourceEnd(reader) && !compileState.errorFlag) {
    if (std::uint64_t skipped = SkipBlankLines(reader)) {
      compileState.lineNumber += skipped;
      continue;
    }
    ++compileState.lineNumber;
    ReadLine(reader, compileState.currentLine);
    if (LineHeldLf(reader)) NoteLfInLine(compileState.lineNumber);
    CompileLine(compileState.currentLine);
  }
}

// The words after the first, side by side, as far as a note line holds
// them.
std::string IgnoredWords(const std::vector<std::string_view>& words) {
  constexpr std::size_t kShown = 400;
  std::string shown;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (shown.size() + words[i].size() > kShown) return shown + " ...";
    if (!shown.empty()) shown += ' ';
    shown += words[i];
  }
  return shown;
}

void ReportBadLine() {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, compileState.lineNumber).ptr;
  WriteConsoleLine({msg::kOnLine, {digits, static_cast<std::size_t>(end - digits)},
                    msg::kOnLineSeparator, compileState.currentLine});
}

}  // namespace

std::vector<std::string_view> ArgumentWords(int argc, const char* const* argv) {
  std::vector<std::string_view> words;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument(argv[i]);
    std::size_t end = 0;
    for (;;) {
      std::size_t start = end;
      while (start < argument.size() && IsSeparator(argument[start])) ++start;
      if (start == argument.size()) break;
      end = start;
      while (end < argument.size() && !IsSeparator(argument[end])) ++end;
      words.push_back(argument.substr(start, end - start));
    }
  }
  return words;
}

int RunCompiler(int argc, const char* const* argv) {
  if (argc > 1 && AnswerOption(argv[1])) return 0;
  ResetTables();
  reader.fd = -1;
  ioFailureNote = NoteIoFailure;
  SetLocationFile({});
  std::vector<std::string_view> words = ArgumentWords(argc, argv);
  if (!words.empty()) {
    // "-" as the whole first argument reads standard input, as an empty
    // answer does (a file named "-" is reached as ./-).
    if (std::string_view(argv[1]) == "-") {
      StartReading(reader, STDIN_FILENO, IoOperation::ReadSource);
    } else {
      compileState.sourceName = words.front();
    }
    NoteIgnoredArguments(IgnoredWords(words));
  } else {
    ReadSourceNameAtPrompt();
  }

  FileIdentity source;
  NameSourceForLocations();
  int fd = OpenSource(source);
  CompileSource();
  if (fd >= 0) CloseFile(IoOperation::CloseSource, fd);

  if (compileState.errorFlag) {
    ReportBadLine();
    return 1;
  }
  NoteOutputName(compileState.sourceName);
  // The source is read: its buffer, in memory already, holds the base.
  return WriteCompiledBase(source, reader.buffer);
}
