#include "show/run_show.h"

#include <string>
#include <string_view>

#include "base/largest_base.h"
#include "driver/source_in_memory.h"
#include "show/draw_network.h"
#include "show/name_plan.h"
#include "show/picture_texts.h"
#include "show/read_base.h"
#include "show/recover_source.h"
#include "show/show_messages.h"
#include "system/console.h"
#include "system/file_name.h"
#include "system/io_layer.h"
#include "text/fixed_text.h"
#include "text/language_rules.h"
#include "text/name_key.h"

namespace {

enum class Show { Source, Check, Network, Help, Version };

struct Command {
  Show show = Show::Source;
  bool modeGiven = false;
  std::string_view base;  // the base or source; empty or "-": standard input
  bool baseGiven = false;
  std::string_view goal;  // --goal: the one goal drawn; empty for all
  bool legend = true;
  std::string_view encoding;  // --encoding: the texts' encoding; empty when not given
  bool encodingGiven = false;
  std::string_view fault;  // why the command line is refused, empty when it is not
  std::string_view culprit;
};

constexpr std::string_view kUsage[] = {
    "kbc-show - cte prelozenou bazi: zkontroluje ji, obnovi jeji zdroj, nakresli jeji sit",
    "",
    "Pouziti:",
    "  kbc-show [BAZE.bz]          vypise zdroj, ze ktereho kbc prelozi tutez bazi",
    "  kbc-show --check [BAZE.bz | ZDROJ]",
    "                              jen zkontroluje bazi, nebo prelozi zdroj jako kbc",
    "  kbc-show --dot [--goal CIL] [--no-legend] [--encoding KODOVANI]",
    "                 [BAZE.bz | ZDROJ]",
    "                              vypise sit pravidel pro Graphviz (dot); s --goal",
    "                              jen to, co vede k cili CIL (cislo nebo jmeno vyroku);",
    "                              s --encoding texty z kodovani KODOVANI (cp1250, ...)",
    "  kbc-show --help | --version",
    "Bez jmena, nebo se jmenem -, cte standardni vstup. Soubor, ktery nezacina",
    "peti prazdnymi radky jako prelozena baze, je zdroj a kbc-show ho prelozi.",
    "",
    "Navratove kody:",
    "  0    baze je v poradku (a byla vypsana)",
    "  1    baze neni takova, jakou kbc zapise: zprava udava radek; nebo chyba",
    "       ve zdroji, jak ji kbc hlasi",
    "  2, 3, 4, 5, 6, 101, 150, 152, 162",
    "       chyba souboru nebo konzole: \"Runtime error NNN at 0000:XXXX.\"",
    "  64   chybny prikazovy radek, cil --goal, ktery baze nema, kodovani, ktere",
    "       system nezna, nebo zdroj bez --dot ci --check",
    "  255  preruseno klavesami Ctrl-C",
    "",
    "Vse ostatni: man kbc-show",
};

// A refused command line, or a goal the base does not have.
constexpr int kUsageStatus = 64;

void Refuse(Command& command, std::string_view fault, std::string_view culprit) {
  if (!command.fault.empty()) return;
  command.fault = fault;
  command.culprit = culprit;
}

void SetMode(Command& command, Show show, std::string_view argument) {
  if (command.modeGiven) Refuse(command, show_msg::kSecondOption, argument);
  command.show = show;
  command.modeGiven = true;
}

// Options stand as whole arguments; anything else names the base. One
// mode, one name, and the options of the drawing only with --dot.
Command ReadCommand(int argc, const char* const* argv) {
  Command command;
  bool drawingOption = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument(argv[i]);
    if (argument == "--check") {
      SetMode(command, Show::Check, argument);
    } else if (argument == "--dot") {
      SetMode(command, Show::Network, argument);
    } else if (argument == "--help") {
      SetMode(command, Show::Help, argument);
    } else if (argument == "--version") {
      SetMode(command, Show::Version, argument);
    } else if (argument == "--goal") {
      if (!command.goal.empty()) Refuse(command, show_msg::kSecondOption, argument);
      if (i + 1 == argc || std::string_view(argv[i + 1]).empty()) Refuse(command, show_msg::kGoalMissing, argument);
      if (i + 1 < argc) command.goal = argv[++i];
      drawingOption = true;
    } else if (argument == "--encoding") {
      if (command.encodingGiven) Refuse(command, show_msg::kSecondOption, argument);
      if (i + 1 == argc || std::string_view(argv[i + 1]).empty()) Refuse(command, show_msg::kEncodingMissing, argument);
      if (i + 1 < argc) command.encoding = argv[++i];
      command.encodingGiven = true;
      drawingOption = true;
    } else if (argument == "--no-legend") {
      if (!command.legend) Refuse(command, show_msg::kSecondOption, argument);
      command.legend = false;
      drawingOption = true;
    } else {
      if (command.baseGiven) Refuse(command, show_msg::kSecondName, argument);
      command.base = argument;
      command.baseGiven = true;
    }
  }
  if (drawingOption && command.show != Show::Network) Refuse(command, show_msg::kDrawingOnly, "");
  if ((command.show == Show::Help || command.show == Show::Version) && command.baseGiven) {
    Refuse(command, show_msg::kSecondName, command.base);
  }
  return command;
}

// What a refused command line gets on standard error, as a Linux tool
// writes it: the fault, then the usage.
int RefuseCommand(const Command& command) {
  WriteNoteLine({"kbc-show: ", command.fault, command.culprit});
  for (std::string_view line : kUsage) WriteNoteLine({line});
  return kUsageStatus;
}

// After the Runtime error line, as kbc does: the file, what failed, and
// the system's reason. kbc-show reads the base and writes standard output.
// The context is the base's name as the command line gives it: empty or
// "-" for standard input.
void NoteIoFailureOfShow(const void* context, IoOperation operation, std::string_view reason) {
  std::string_view shownBaseName = *static_cast<const std::string_view*>(context);
  std::string subject(show_msg::kNoteStandardInput);
  if (!shownBaseName.empty() && shownBaseName != "-") subject = std::string(show_msg::kNoteFile) + FileSystemName(shownBaseName);
  std::string_view failed = InfoFor(operation).failureNote;
  switch (operation) {
    case IoOperation::OpenShownBase:
    case IoOperation::ReadShownBase:
    case IoOperation::CloseShownBase:
      break;
    default:
      // Writing standard output, in kbc-show's words.
      subject = show_msg::kNoteStandardOutput;
      failed = show_msg::kNoteWriteOutputFailed;
      break;
  }
  WriteNoteLine({show_msg::kNotePrefix, subject, failed, reason});
}

// The whole base, read into memory: a base kbc writes is never longer
// than kLargestBase, so one byte more tells a longer input.
char baseBytes[kLargestBase + 1];

// A source longer than that, read whole.
std::string longSource;

// The base read, or the source compiled, in static storage too: it is
// larger than a stack should hold.
constinit KnowledgeBase shownBase;

// Reads on from `fd` to its end, after the `length` bytes of baseBytes, a
// piece at a time: the string grows as it needs, never zero-filled ahead.
std::string_view ReadLongSource(int fd, std::size_t length) {
  longSource.assign(baseBytes, length);
  while (true) {
    char piece[64 * 1024];
    std::size_t got = ReadSome(IoOperation::ReadShownBase, fd, piece, sizeof piece);
    if (got == 0) return longSource;
    longSource.append(piece, got);
  }
}

// The bytes of the base or source `name` (standard input for "" or "-"):
// of a base up to one byte more than a base may take, of a source all.
std::string_view ReadInput(std::string_view name) {
  int fd = kStandardInput;
  if (!name.empty() && name != "-") {
    FileIdentity identity;
    fd = OpenForReading(IoOperation::OpenShownBase, FileSystemName(name).c_str(), identity);
  }
  std::size_t length = 0;
  while (length < sizeof baseBytes) {
    std::size_t got = ReadSome(IoOperation::ReadShownBase, fd, baseBytes + length, sizeof baseBytes - length);
    if (got == 0) break;
    length += got;
  }
  std::string_view bytes(baseBytes, length);
  if (length == sizeof baseBytes && !StartsAsBase(bytes)) bytes = ReadLongSource(fd, length);
  if (fd != kStandardInput) CloseFile(IoOperation::CloseShownBase, fd);
  return bytes;
}

void ReportProblem(const BaseProblem& problem) {
  std::string line = std::to_string(problem.line);
  WriteConsoleLine({show_msg::kBadBasePrefix, line, show_msg::kExpectedSeparator, problem.expected});
}

// Whether --goal gives a number that may be a statement's: digits only,
// not far past the most statements. `number` is then the statement it
// names, 0 when the base has none of that number.
bool GoalNumber(const KnowledgeBase& base, std::string_view goal, int& number) {
  number = 0;
  for (char c : goal) {
    if (c < '0' || c > '9' || number > kMaxStatements) return false;
    number = number * 10 + (c - '0');
  }
  if (number > base.statementCount) number = 0;
  return true;
}

// The statement that --goal names: its number, or its name in the source
// that kbc-show recovers. 0 when the base has no such statement.
int GoalNamed(const KnowledgeBase& base, std::string_view goal) {
  int number = 0;
  if (GoalNumber(base, goal, number)) return number;
  return FindPlannedName(PlanRecovery(base), goal);
}

// The statement that --goal names in a source: the one of that name, as
// kbc looks a name up (a name may be made of digits), else the one of
// that number. 0 when there is none.
int GoalOfSource(const KnowledgeBase& base, std::string_view goal) {
  NameText key;
  if (NameKeyOf(goal, key)) {
    for (int i = 1; i <= base.statementCount; ++i) {
      if (base.statements[i].name.View() == key.View()) return i;
    }
  }
  int number = 0;
  return GoalNumber(base, goal, number) ? number : 0;
}

// The network, its texts in their own letters where they are known.
int DrawNetwork(const Command& command, const KnowledgeBase& base, Drawing& drawing, bool isSource) {
  drawing.legend = command.legend;
  if (!command.goal.empty()) {
    drawing.goal = isSource ? GoalOfSource(base, command.goal) : GoalNamed(base, command.goal);
    if (drawing.goal == 0) {
      WriteNoteLine({"kbc-show: ", show_msg::kNoSuchGoal, command.goal});
      return kUsageStatus;
    }
  }
  if (ChooseTexts(base, command.encoding, drawing) == PictureTexts::Bytes) {
    WriteNoteLine({"kbc-show: ", show_msg::kTextsNotUtf8});
  }
  WriteToConsole(IoOperation::WriteMessage, NetworkDot(base, drawing));
  return 0;
}

// A source: compiled as kbc compiles it, then checked or drawn with its
// own names; a source is never recovered from a source.
int ShowSource(const Command& command, std::string_view bytes) {
  if (command.show == Show::Source) {
    WriteNoteLine({"kbc-show: ", show_msg::kSourceNotRecovered});
    return kUsageStatus;
  }
  Drawing drawing;
  int status = CompileSourceInMemory(command.base, bytes, shownBase, drawing.names);
  if (status != 0 || command.show == Show::Check) return status;
  return DrawNetwork(command, shownBase, drawing, true);
}

}  // namespace

int RunShow(int argc, const char* const* argv) {
  Command command = ReadCommand(argc, argv);
  if (!command.fault.empty()) return RefuseCommand(command);
  if (command.show == Show::Help) {
    for (std::string_view line : kUsage) WriteConsoleLine({line});
    return 0;
  }
  if (command.show == Show::Version) {
    WriteConsoleLine({"kbc-show ", KBC_VERSION});
    return 0;
  }
  if (command.encodingGiven && !KnowsEncoding(command.encoding)) {
    WriteNoteLine({"kbc-show: ", show_msg::kUnknownEncoding, command.encoding});
    return kUsageStatus;
  }
  ioFailureNote = {NoteIoFailureOfShow, &command.base};
  std::string_view bytes = ReadInput(command.base);
  if (!StartsAsBase(bytes)) return ShowSource(command, bytes);
  if (bytes.size() > kLargestBase) {
    WriteConsoleLine({show_msg::kTooLong});
    return 1;
  }
  KnowledgeBase& base = shownBase;
  BaseProblem problem;
  if (!ReadCompiledBase(bytes, base, problem)) {
    ReportProblem(problem);
    return 1;
  }
  if (command.show == Show::Source) WriteToConsole(IoOperation::WriteMessage, RecoveredSource(PlanRecovery(base)));
  if (command.show == Show::Network) {
    Drawing drawing;
    return DrawNetwork(command, base, drawing, false);
  }
  return 0;
}
