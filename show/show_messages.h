// Every message of kbc-show, in one place, in the voice of kbc's own
// messages (Czech without diacritics); the man page gives each in English.
#pragma once

#include <string_view>

namespace show_msg {

// A base that kbc could not have written: the line, then what was expected.
inline constexpr std::string_view kBadBasePrefix = "Chyba v prelozene bazi na radku c.";
inline constexpr std::string_view kExpectedSeparator = " : ocekavano ";
inline constexpr std::string_view kTooLong = "Chyba v prelozene bazi : je delsi, nez jakou kbc zapise";

// A command line refused, each followed by the argument at fault, if any.
inline constexpr std::string_view kSecondOption = "jen jedna volba kazdeho druhu, navic je ";
inline constexpr std::string_view kSecondName = "jen jedno jmeno baze, navic je ";
inline constexpr std::string_view kGoalMissing = "chybi cil za volbou ";
inline constexpr std::string_view kEncodingMissing = "chybi kodovani za volbou ";
inline constexpr std::string_view kDrawingOnly = "volby --goal, --no-legend a --encoding plati jen s --dot";
inline constexpr std::string_view kNoSuchGoal = "baze nema vyrok ";
inline constexpr std::string_view kUnknownEncoding = "system nezna kodovani ";
inline constexpr std::string_view kSourceNotRecovered =
    "toto je zdroj, ne prelozena baze: zdroj se neobnovuje, --dot ho nakresli, --check prelozi";

// Beside a picture whose texts are not all valid UTF-8, on standard error.
inline constexpr std::string_view kTextsNotUtf8 =
    "texty nejsou v UTF-8, bajty nad 127 jsou ukazany cislem; kodovani textu udava volba --encoding, napr. --encoding cp1250";

// The note after a Runtime error line: the file, then what failed (its
// system reason follows). What failed in reading the base is the failure
// note of kbc-show's own operations, in the operations' table of
// system/posix/io_layer.cpp; what failed in writing standard output is
// here.
inline constexpr std::string_view kNotePrefix = "Poznamka : ";
inline constexpr std::string_view kNoteFile = "Soubor ";
inline constexpr std::string_view kNoteStandardInput = "Standardni vstup";
inline constexpr std::string_view kNoteStandardOutput = "Standardni vystup";
inline constexpr std::string_view kNoteWriteOutputFailed = ": zapis vystupu selhal: ";

// What was expected, line by line.
inline constexpr std::string_view kEmptyLine = "prazdny radek";
inline constexpr std::string_view kWeightRange = "rozsah vah, cislo 0 az 255";
inline constexpr std::string_view kMarker = "pismeno S";
inline constexpr std::string_view kStatementCount = "pocet vyroku, cislo 0 az 200";
inline constexpr std::string_view kRuleCount = "pocet pravidel, cislo 0 az 300";
inline constexpr std::string_view kGoalCount = "pocet cilu, cislo 0 az pocet vyroku";
inline constexpr std::string_view kGoalCountOfRules = "pocet cilu, jak vychazi z pravidel: ";
inline constexpr std::string_view kText = "text vyroku zakonceny CR LF";
inline constexpr std::string_view kTextWithoutSemicolon = "text vyroku bez stredniku";
inline constexpr std::string_view kTextWithoutCrOrCtrlZ = "text vyroku bez znaku CR a Ctrl-Z";
inline constexpr std::string_view kTextLength =
    "text vyroku tak kratky, aby se s intervalem vesel do radku zdroje (255 znaku)";
inline constexpr std::string_view kContext = "kontext pravidla: 0 nebo cislo vyroku, zaporne pro negaci";
inline constexpr std::string_view kPremises =
    "ctyri predpoklady pravidla: cisla vyroku, zaporna pro negaci, vyplnena od prvniho, aspon jeden";
inline constexpr std::string_view kConclusion = "zaver, vaha a dalsi pravidlo; zaver je cislo vyroku";
inline constexpr std::string_view kWeight = "vaha pravidla v rozsahu vah";
inline constexpr std::string_view kNoWeightRange = "rozsah vah vetsi nez 0, kdyz jsou pravidla";
inline constexpr std::string_view kNextRule = "dalsi pravidlo se stejnym zaverem: ";
inline constexpr std::string_view kStatementNumbers = "pet cisel vyroku";
inline constexpr std::string_view kFirstRule = "prvni pravidlo s timto zaverem: ";
inline constexpr std::string_view kConcludingRules = "pocet pravidel s timto zaverem: ";
inline constexpr std::string_view kGroup = "skupina: kladna jen u nenumerickeho, zaporna jen u numerickeho vyroku";
inline constexpr std::string_view kBareNameOfItsOwn =
    "text, ktery se do radku vejde jen sam jako jmeno, s prvnimi 10 znaky jinymi nez u jineho vyroku";
inline constexpr std::string_view kOneCharacterNames =
    "nejvyse 36 textu tak dlouhych, ze jim zbude jen jednoznakove jmeno";
inline constexpr std::string_view kGroupLine =
    "skupina, jejiz clenove se vejdou do jednoho radku zdroje (255 znaku)";
inline constexpr std::string_view kGoal = "cil: vyrok ";
inline constexpr std::string_view kGoalsEnd = "konec cilu, koncovy radek 0";
inline constexpr std::string_view kEndOfFile = "konec souboru";

}  // namespace show_msg
