// The JSON texts of the messages, read into the JSON library's values,
// their strings decoded in bulk.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

/// The text with each lone surrogate escape (\uD800 to \uDFFF not in a
/// high-low pair) replaced by \uFFFD, the replacement character: JSON
/// allows them, but the library refuses the whole text. Returns `text`
/// itself when it holds none, else `copy`, which it fills.
std::string_view WithoutLoneSurrogates(std::string_view text, std::string& copy);

/// Decodes the characters between a string's quotes as JSON reads them,
/// a lone surrogate escape as U+FFFD; false, with `decoded` undefined,
/// where the library would refuse them (a control character, a byte of
/// no well-formed UTF-8 sequence, an escape JSON does not know).
bool DecodeJsonString(std::string_view quoted, std::string& decoded);

/// The message's JSON text parsed into the library's values, as the
/// library parses the text WithoutLoneSurrogates leaves (the same values,
/// the same texts refused), but read in one pass of its own: every string
/// (a document's text among them) decoded by DecodeJsonString in runs
/// between its escapes, not a character at a time, and nothing copied
/// for an error message. Discarded when the text is no JSON.
nlohmann::json ParseJsonText(std::string_view text);
