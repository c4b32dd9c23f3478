#include "show/run_show.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "base/largest_base.h"
#include "show/draw_network.h"
#include "show/read_base.h"
#include "show/recover_source.h"
#include "show/show_messages.h"
#include "system/console.h"
#include "system/file_name.h"
#include "system/io_layer.h"

namespace {

enum class Show { Source, Check, Network };

struct Command {
  Show show = Show::Source;
  std::string_view base;  // empty or "-": standard input
};

constexpr std::string_view kUsage[] = {
    "kbc-show - cte prelozenou bazi: zkontroluje ji, obnovi jeji zdroj, nakresli jeji sit",
    "",
    "Pouziti:",
    "  kbc-show [BAZE.bz]          vypise zdroj, ze ktereho kbc prelozi tutez bazi",
    "  kbc-show --check [BAZE.bz]  jen zkontroluje bazi",
    "  kbc-show --dot [BAZE.bz]    vypise sit pravidel pro Graphviz (dot)",
    "  kbc-show --help | --version",
    "Bez jmena, nebo se jmenem -, cte standardni vstup.",
    "",
    "Navratove kody:",
    "  0    baze je v poradku (a byla vypsana)",
    "  1    baze neni takova, jakou kbc zapise: zprava udava radek",
    "  2, 3, 4, 5, 6, 101, 150, 152, 162",
    "       chyba souboru nebo konzole: \"Runtime error NNN at 0000:XXXX.\"",
    "  255  preruseno klavesami Ctrl-C",
    "",
    "Vse ostatni: man kbc-show",
};

// Options stand as whole arguments; anything else names the base.
void ReadCommand(int argc, const char* const* argv, Command& command) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument(argv[i]);
    if (argument == "--check") {
      command.show = Show::Check;
    } else if (argument == "--dot") {
      command.show = Show::Network;
    } else {
      command.base = argument;
    }
  }
}

// The whole base, read into memory: a base kbc writes is never longer
// than kLargestBase, so one byte more tells a longer input.
char baseBytes[kLargestBase + 1];

std::string_view ReadBase(std::string_view name) {
  int fd = STDIN_FILENO;
  if (!name.empty() && name != "-") {
    struct stat info;
    fd = OpenForReading(FileSystemName(name).c_str(), info);
  }
  std::size_t length = 0;
  while (length < sizeof baseBytes) {
    std::size_t got = ReadSome(IoOperation::ReadSource, fd, baseBytes + length, sizeof baseBytes - length);
    if (got == 0) break;
    length += got;
  }
  if (fd != STDIN_FILENO) CloseFile(IoOperation::CloseSource, fd);
  return {baseBytes, length};
}

void ReportProblem(const BaseProblem& problem) {
  std::string line = std::to_string(problem.line);
  WriteConsoleLine({show_msg::kBadBasePrefix, line, show_msg::kExpectedSeparator, problem.expected});
}

}  // namespace

int RunShow(int argc, const char* const* argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--help") {
    for (std::string_view line : kUsage) WriteConsoleLine({line});
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]) == "--version") {
    WriteConsoleLine({"kbc-show ", KBC_VERSION});
    return 0;
  }
  Command command;
  ReadCommand(argc, argv, command);
  std::string_view bytes = ReadBase(command.base);
  if (bytes.size() > kLargestBase) {
    WriteConsoleLine({show_msg::kTooLong});
    return 1;
  }
  BaseProblem problem;
  if (!ReadCompiledBase(bytes, problem)) {
    ReportProblem(problem);
    return 1;
  }
  if (command.show == Show::Source) WriteToConsole(IoOperation::WriteMessage, RecoveredSource());
  if (command.show == Show::Network) WriteToConsole(IoOperation::WriteMessage, NetworkDot());
  return 0;
}
