// Every message, warning and note of the compilation, in one place, so
// that they can be proofread together and tests can name them, and the
// table of the messages a compilation reports: each one's kind, keyed by
// its identity. The texts
// are part of the product: they must stay exactly as they are. (The usage
// of --help is in driver/usage.cpp; the Runtime error line of a file or
// console failure, and what each operation's failure note says failed,
// in the operations' table in system/posix/io_layer.cpp; kbc-show's texts
// in show/show_messages.h.)
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "base/message_sink.h"

namespace msg {

// Names and lookups.
inline constexpr std::string_view kUnknownCharacter = "Neznamy znak ve jmenu vyroku";
inline constexpr std::string_view kStatementPrefix = "Vyrok ";
inline constexpr std::string_view kNotDeclaredSuffix = " nebyl deklarovan";

// Statement declarations and the weight range.
inline constexpr std::string_view kTooManyStatements = "Prilis mnoho vyroku";
inline constexpr std::string_view kMissingIntervalBracket = "Chybi zavorka > uzavreni meze intervalu";
inline constexpr std::string_view kMissingIntervalComma =
    "Chybi carka , jako oddeleni dolni a horni meze intervalu";
inline constexpr std::string_view kBadMinimum = "Nelze nacist minimum";
inline constexpr std::string_view kBadMaximum = "Nelze nacist maximum";
inline constexpr std::string_view kMissingName = "Chybi jmeno vyroku";
inline constexpr std::string_view kDuplicateName = "Vyrok s timto jmenem jiz existuje.";

// Rules.
inline constexpr std::string_view kNoWeightRange = "Nebyl definovan max. rozsah vah.";
inline constexpr std::string_view kTooManyRules = "Prilis mnoho pravidel";
inline constexpr std::string_view kTooManyPremises = "Prilis mnoho predpokladu";
inline constexpr std::string_view kBadWeight = "Vahovy koeficient nelze precist";
inline constexpr std::string_view kMissingWeightBracket = "chybi zavorka ) za vahovym koeficientem";

// Groups.
inline constexpr std::string_view kMissingGroupBracket = "Chybi zavorka ) pro uzavreni skupiny";
inline constexpr std::string_view kMixedGroupFirst = "Vyroky ve skupine musi byt bud vsechny numericke";
inline constexpr std::string_view kMixedGroupSecond = "nebo vsechny nenumericke.";
inline constexpr std::string_view kWarningPrefix = "Varovani : ";
inline constexpr std::string_view kMovedSuffix = " byl prerazen do jine skupiny!";

// The driver and the compiled base.
inline constexpr std::string_view kPrompt = "Zadej jmeno vstupniho souboru :";
inline constexpr std::string_view kOnLine = "Na radku c.";
inline constexpr std::string_view kOnLineSeparator = " : ";
inline constexpr std::string_view kNoGoals = "Varovani : V bazi nejsou zadne cile";
inline constexpr std::string_view kInNoRuleSuffix = " neni v zadnem pravidle!";
inline constexpr std::string_view kOutputFilePrefix = "Vystupni soubor ";
inline constexpr std::string_view kWouldOverwriteSuffix = " by prepsal zdrojovy soubor";

// Notes on standard error: the traps of the rules of names and line ends,
// the hints for mistakes with names, and what a failed file or console
// operation was.
inline constexpr std::string_view kNotePrefix = "Poznamka : ";
inline constexpr std::string_view kNoteFile = "Soubor ";
inline constexpr std::string_view kNoteStandardInput = "Standardni vstup";
inline constexpr std::string_view kNoteStandardOutput = "Standardni vystup";
inline constexpr std::string_view kNoteLfInLine =
    "Radek obsahuje LF bez CR; zdroj ma konce radku CR, takze LF je znakem radku, ne jeho koncem";
inline constexpr std::string_view kNoteByteOrderMark =
    "Zdroj zacina znackou poradi bajtu UTF-8 (EF BB BF); prekladac ji cte jako znaky radku 1";
inline constexpr std::string_view kNoteLineCut =
    "Radek je delsi nez 255 znaku; prekladac cte jen prvnich 255, zbytek se prehlizi: ";
inline constexpr std::string_view kNoteMore = "...";
inline constexpr std::string_view kNoteStandardInputBase =
    "Standardni vstup nema jmeno; prelozena baze se zapise do souboru ";
inline constexpr std::string_view kNoteFileNameStartsWithDot =
    "Jmeno souboru zacina teckou; prelozena baze se zapise do souboru ";
inline constexpr std::string_view kNoteSourceCut = "Jmeno zdrojoveho souboru je delsi nez 79 znaku; cte se soubor ";
inline constexpr std::string_view kNoteOutputCut = "Jmeno prelozene baze je delsi nez 79 znaku; zapise se do souboru ";
inline constexpr std::string_view kNoteIgnoredArguments = "Preklada se jen prvni argument; ostatni se prehlizeji: ";
inline constexpr std::string_view kNoteAnswerWithoutLineEnd =
    "Odpoved skoncila koncem vstupu bez konce radku; odpoved ma koncit znakem LF nebo znaky CR LF";
inline constexpr std::string_view kNoteClashPrefix = "Zde byl deklarovan vyrok ";
inline constexpr std::string_view kNoteClashShared = "; jmena se shoduji v prvnich 10 znacich: ";
inline constexpr std::string_view kNoteClosestName = "Zde byl deklarovan podobny vyrok ";

}  // namespace msg

/// A message a compilation reports, and its kind.
struct MessageEntry {
  MessageId id;
  MessageKind kind;
};

inline constexpr MessageEntry kMessages[] = {
    {MessageId::UnknownCharacter, MessageKind::Error},
    {MessageId::NotDeclared, MessageKind::Error},
    {MessageId::TooManyStatements, MessageKind::Error},
    {MessageId::MissingIntervalBracket, MessageKind::Error},
    {MessageId::MissingIntervalComma, MessageKind::Error},
    {MessageId::BadMinimum, MessageKind::Error},
    {MessageId::BadMaximum, MessageKind::Error},
    {MessageId::MissingName, MessageKind::Error},
    {MessageId::DuplicateName, MessageKind::Error},
    {MessageId::NoWeightRange, MessageKind::Error},
    {MessageId::TooManyRules, MessageKind::Error},
    {MessageId::TooManyPremises, MessageKind::Error},
    {MessageId::BadWeight, MessageKind::Error},
    {MessageId::MissingWeightBracket, MessageKind::Error},
    {MessageId::MissingGroupBracket, MessageKind::Error},
    {MessageId::MixedGroupFirst, MessageKind::Error},
    {MessageId::MixedGroupSecond, MessageKind::Error},
    {MessageId::StatementMoved, MessageKind::Warning},
    {MessageId::NoGoals, MessageKind::Warning},
    {MessageId::GoalInNoRule, MessageKind::Warning},
    {MessageId::NoteByteOrderMark, MessageKind::Note},
    {MessageId::NoteLfInLine, MessageKind::Note},
    {MessageId::NoteLineCut, MessageKind::Note},
    {MessageId::NoteClash, MessageKind::Note},
    {MessageId::NoteClosestName, MessageKind::Note},
};

/// The table is read by identity: each entry stands at its own.
constexpr bool EveryMessageAtItsIdentity() {
  for (std::size_t i = 0; i < std::size(kMessages); ++i) {
    if (static_cast<std::size_t>(kMessages[i].id) != i) return false;
  }
  return std::size(kMessages) == static_cast<std::size_t>(MessageId::NoteClosestName) + 1;
}
static_assert(EveryMessageAtItsIdentity());

constexpr MessageKind KindOf(MessageId id) { return kMessages[static_cast<std::size_t>(id)].kind; }
