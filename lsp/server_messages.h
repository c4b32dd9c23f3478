// The language server's own texts, in the compiler's voice: the hints no
// compiler message gives, the hover's labels, the titles of the quick
// fixes and the reasons a rename is refused. The compiler's messages come
// from the compilation's sink, shown unchanged.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace lsp_msg {

/// The pattern with each "{}" replaced by the next piece, in order.
inline std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> pieces) {
  std::string filled;
  // Walks the pieces in step with the pattern's slots. The list and the text it views belong to
  // the caller and need to live only until the return, since the result holds copies.
  const std::string_view* piece = pieces.begin();
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    // At the last character substr gives one character, so a lone "{" there is copied as it is.
    // Once the pieces run out, a further "{}" stays in the text; pieces left over are dropped. An
    // inserted piece is not scanned again, so a "{}" inside one survives.
    if (pattern.substr(at, 2) == "{}" && piece != pieces.end()) {
      filled += *piece++;
      // Steps over the "}", as the loop's own step passes only the "{". With "Interval: <{},{}>"
      // and the pieces 0 and 1, the slot at 11 takes 0, the scan goes on at the comma at 13, and
      // the result is "Interval: <0,1>".
      ++at;
    } else {
      filled += pattern[at];
    }
  }
  return filled;
}

// Hints.
inline constexpr std::string_view kSameAfterCut = "Jmeno {} je po zkraceni na 10 znaku {} tyz vyrok jako {} z radku {}";
// Takes its four pieces in the same order as kSameAfterCut: the name, its cut form, the other
// statement, that one's line.
inline constexpr std::string_view kClashAfterCut =
    "Jmeno {} ma po zkraceni na 10 znaku {} stejne jmeno jako vyrok {} z radku {}";
inline constexpr std::string_view kLineCut = "Radek je delsi nez 255 znaku; prekladac cte jen prvnich 255, zbytek se prehlizi: {}";
inline constexpr std::string_view kLfWithoutCr =
    "LF bez CR nekonci radek: prekladac cte tento radek a nasledujici jako jeden";
// Starts with "; " because it continues another message, and counts only the further cases, not
// the one already told.
inline constexpr std::string_view kMoreLfWithoutCr = "; dalsich LF bez CR v souboru: {}";
inline constexpr std::string_view kMoreDiagnostics = "Dalsich hlaseni, ktera se nezobrazuji: {}";
inline constexpr std::string_view kUnknownEncoding = "Kodovani {} server nezna: posuzuje soubor jako UTF-8";
inline constexpr std::string_view kUnwritable = "Znak {} v kodovani {} neni: soubor bude mit misto nej jiny";

// Hover.
inline constexpr std::string_view kHoverStatement = "Vyrok c. {} v bazi: {}";
inline constexpr std::string_view kHoverText = "Text: {}";
inline constexpr std::string_view kHoverInterval = "Interval: <{},{}>";
inline constexpr std::string_view kHoverGoal = "Cil: ano";
inline constexpr std::string_view kHoverNoGoal = "Cil: ne";
inline constexpr std::string_view kHoverGroup = "Skupina: {}";
// One slot for all the lines, so the caller joins their numbers into a single piece.
inline constexpr std::string_view kHoverConcludedOn = "Zaver pravidel na radcich: {}";
inline constexpr std::string_view kHoverNotConcluded = "Zadne pravidlo ho neodvozuje";
inline constexpr std::string_view kHoverUsedOn = "Pouzit v pravidlech na radcich: {}";
inline constexpr std::string_view kHoverNotUsed = "Zadne pravidlo ho nepouziva";
// Hover in a document with an error, below which nothing is compiled.
inline constexpr std::string_view kHoverGoalUnknown = "Cil: nevi se";
inline constexpr std::string_view kHoverNotConcludedBefore = "Zadne pravidlo pred radkem {} ho neodvozuje";
inline constexpr std::string_view kHoverNotUsedBefore = "Zadne pravidlo pred radkem {} ho nepouziva";
inline constexpr std::string_view kHoverAfterError =
    "Dokument ma chybu na radku {}; radky za ni prekladac necte a co o vyroku rikaji, se nevi";
// For a place below the error itself, where kHoverAfterError speaks of a statement.
inline constexpr std::string_view kHoverBelowError =
    "Dokument ma chybu na radku {}; radky za ni prekladac necte a co zde stoji, se nevi";

// Outline.
inline constexpr std::string_view kSymbolWeightRange = "Rozsah vah";
inline constexpr std::string_view kSymbolGroup = "Skupina {}";
inline constexpr std::string_view kSymbolRule = "Pravidlo {} => {}";
inline constexpr std::string_view kNumeric = "numericky";

// Quick fixes.
inline constexpr std::string_view kDeclareStatement = "Deklarovat vyrok {}";
inline constexpr std::string_view kMoveDeclaration = "Presunout deklaraci vyroku {} z radku {} pred tento radek";
inline constexpr std::string_view kUseDeclared = "Pouzit deklarovany vyrok {}";
inline constexpr std::string_view kEndWithCrLf = "Ukoncit radek znaky CR LF";
inline constexpr std::string_view kEndAllWithCrLf = "Ukoncit vsechny radky znaky CR LF";

// Rename refused.
inline constexpr std::string_view kNotAName =
    "{} neni jmeno vyroku: jmeno smi mit jen cislice 0-9, pismena A-Z a a-z a mezery";
inline constexpr std::string_view kRenameAfterError =
    "Dokument ma chybu na radku {}; radky za ni prekladac necte a prejmenovani by je minulo";
// A line of exactly 255 characters still fits; 256 is too long.
inline constexpr std::string_view kRenameTooLong = "Po prejmenovani by radek {} byl delsi nez 255 znaku";
// A name made 3 characters longer within the first 255 would push 3 others out of what the
// compiler reads.
inline constexpr std::string_view kEditOnCutLine =
    "Radek {} je delsi nez 255 znaku: prekladac z nej cte jen prvnich 255 a uprava by posunula, co cte";
inline constexpr std::string_view kLoneCr =
    "Radek {} obsahuje CR bez LF za nim: editor a server mohou radky pocitat jinak a uprava by se trefila jinam; "
    "odstrante ten CR nebo z nej udelejte konec radku";
inline constexpr std::string_view kNoStatementHere = "Na tomto miste neni jmeno deklarovaneho vyroku";

}  // namespace lsp_msg
