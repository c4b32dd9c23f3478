// Where a compilation's messages go: the console for kbc, a list for a
// test or an editor's server.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

/// An error and a warning are the language's own messages; a note says
/// beside them what the compiler thinks the user meant.
enum class MessageKind : std::uint8_t { Error, Warning, Note };

/// `line` is the source line the message concerns: the one being
/// compiled, the line it points at (a declaration, say), or 0 for the
/// source as a whole. Without a writer, the messages are dropped.
struct MessageSink {
  void (*write)(void* context, MessageKind kind, std::uint64_t line,
                std::initializer_list<std::string_view> pieces) = nullptr;
  void* context = nullptr;
};
