// The protocol's state machine: one message in, the messages it makes
// out. Nothing here reads or writes a descriptor, so a test drives it in
// process exactly as the program does.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/document.h"

struct ServerState {
  bool initialized = false;
  bool shutdownRequested = false;
  bool exitRequested = false;
  PositionEncoding encoding = PositionEncoding::Utf16;
  /// What the client's capabilities say it takes: symbols with children,
  /// and a rename prepared before the new name is asked for.
  bool hierarchicalSymbols = false;
  bool prepareRename = false;
  std::map<std::string, OpenDocument> documents;
  /// What kbc/bufferFormat told of each uri, open or not yet.
  std::map<std::string, BufferFormat> formats;
  /// The messages made and not yet sent, each the JSON text of one.
  std::vector<std::string> outbox;
};

/// Handles one message, the body of one frame. Whatever it is, the answer
/// (a response, an error, diagnostics) goes to the outbox, and nothing
/// escapes: no exception, no crash.
void HandleMessage(ServerState& state, std::string_view body);
/// The same for the body a frame was read into, which it empties (and
/// frees) once the message is parsed.
void HandleFrame(ServerState& state, std::string& body);

/// Queues the error response for a frame that could not be read at all.
void QueueFrameError(ServerState& state, std::string_view problem);

/// The exit status once the client has asked to exit or gone: 0 after a
/// shutdown request, 1 without one.
inline int ExitStatus(const ServerState& state) { return state.shutdownRequested ? 0 : 1; }
