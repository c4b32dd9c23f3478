// The JSON texts of the messages before the library parses them.
#pragma once

#include <string>
#include <string_view>

/// The text with each lone surrogate escape (\uD800 to \uDFFF not in a
/// high-low pair) replaced by \uFFFD, the replacement character: JSON
/// allows them, but the library refuses the whole text. Returns `text`
/// itself when it holds none, else `copy`, which it fills.
std::string_view WithoutLoneSurrogates(std::string_view text, std::string& copy);
