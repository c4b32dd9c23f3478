// The statements' texts as a picture shows them: in their own letters
// where kbc-show knows them, as bytes where it does not. A base does not
// say which encoding its texts are in, and the source beside it is no
// wiser, so the command line may say (--encoding); without it, texts that
// are all valid UTF-8 are taken for UTF-8.
#pragma once

#include <string_view>

#include "base/knowledge_base.h"
#include "show/draw_network.h"

/// How the texts went into the picture.
enum class PictureTexts {
  Decoded,  // from the encoding named, into UTF-8
  Utf8,     // valid UTF-8 all, as they are
  Ascii,    // no byte beyond ASCII: nothing to decode
  Bytes,    // not all valid UTF-8, and no encoding named: bytes beyond ASCII shown as \xNN
};

/// Sets the texts of `drawing` for the statements of `base`: decoded from
/// `encoding` (which the system must know; a byte that is no character of
/// it drawn as U+FFFD) when it is not empty, else as they are.
PictureTexts ChooseTexts(const KnowledgeBase& base, std::string_view encoding, Drawing& drawing);

/// Whether the system knows the encoding named `encoding`.
bool KnowsEncoding(std::string_view encoding);
