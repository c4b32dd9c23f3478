// How much of a source line (kbc reads at most 255 characters of one) the
// declaration of a statement takes. The same rule decides whether kbc
// could have written a base and which names a recovered source can give,
// so the checker and the recovery share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/knowledge_base.h"

/// A text that kbc gives back unchanged as the text of a statement
/// declared by it alone: a name without spaces.
bool IsNameText(std::string_view text);

/// A bound as a source writes it: in decimal, or when `shortest` the
/// fewest characters, which below -9999 is the 16-bit pattern in
/// hexadecimal ($8000 for -32768).
std::string BoundText(std::int16_t bound, bool shortest);

/// "<LO,HI>" for a numeric statement, nothing for a plain one.
std::string IntervalText(const Statement& s, bool shortest);

/// The longest name (up to the 10 characters that count) that fits the
/// statement's declaration line NAME<LO,HI>:=TEXT within 255 characters;
/// 0 when not even one character does.
std::size_t LongestDeclaredName(const Statement& s);

/// True when the statement fits a line declaring it by its text alone,
/// TEXT<LO,HI>.
bool CanBeBare(const Statement& s);
