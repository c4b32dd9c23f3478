/*
 * Answers the two options that print text instead of compiling. RunCompiler asks here before it
 * sets up the run and returns 0 at once on true, so no prompt is shown and no source opened.
 */
#include "driver/usage.h"

#include "system/console.h"

namespace {

// Each element is one console line, "" a blank one. Statuses 1, 5 and 255 repeat values returned
// in driver/run.cpp and driver/process_setup.cpp, so a change there needs one here.
constexpr std::string_view kUsage[] = {
    "kbc - prekladac znalostni baze do prelozene baze NAME.bz",
    "",
    "Pouziti:",
    "  kbc ZDROJ   prelozi ZDROJ do baze vedle nej: jmeno souboru do prvni tecky, s .bz",
    "  kbc -       prelozi zdroj ze standardniho vstupu do baze .bz",
    "  kbc         zepta se na jmeno zdroje; prazdna odpoved cte zdroj ze standardniho vstupu",
    "  kbc --help | --version",
    "",
    "Zdroj muze mit konce radku LF i CR LF; rozhoduje prvni konec radku.",
    "Chyby a varovani jdou i na standardni chybovy vystup jako SOUBOR:RADEK: error|warning: ZPRAVA.",
    "",
    "Navratove kody:",
    "  0    prelozena baze zapsana (s varovanimi nebo bez)",
    "  1    chyba ve zdroji: zprava a \"Na radku c.N : RADEK\"",
    "  5    pristup odepren, nebo by baze prepsala zdrojovy soubor",
    "  2, 3, 4, 6, 101, 150, 152, 162",
    "       chyba souboru nebo konzole: \"Runtime error NNN at 0000:XXXX.\"",
    "  255  preruseno klavesami Ctrl-C",
    "",
    "Vse ostatni: man kbc",
};

}  // namespace

bool AnswerOption(std::string_view firstArgument) {
  if (firstArgument == "--help") {
    for (std::string_view line : kUsage) WriteConsoleLine({line});
    return true;
  }
  if (firstArgument == "--version") {
    WriteConsoleLine({"kbc ", KBC_VERSION});
    return true;
  }
  // Also reached by "" and "-", which TakeSourceName then turns into the prompt and standard
  // input.
  return false;
}
