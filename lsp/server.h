// The protocol's state machine: one message in, the messages it makes
// out. Nothing here reads or writes a descriptor, so a test drives it in
// process exactly as the program does.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/change_message.h"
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
  /// The documents opened or changed since they were last compiled and
  /// published, in the order they first changed.
  std::vector<std::string> changed;
  /// The messages made and not yet sent, each the JSON text of one.
  std::vector<std::string> outbox;
  /// The last didChange read without the JSON library (HandleFrame), kept
  /// so that its room is reused.
  ChangeNotification change;
};

/// Handles one message, the body of one frame, and settles. Whatever it
/// is, the answer (a response, an error, diagnostics) goes to the outbox,
/// and nothing escapes: no exception, no crash.
void HandleMessage(ServerState& state, std::string_view body);
/// The same for the body a frame was read into, which it empties (and
/// frees) once the message is parsed; a document it opens or changes is
/// left to Settle, so that a caller with more messages waiting compiles
/// it once, after the last of them. A request settles before its answer.
void HandleFrame(ServerState& state, std::string& body);

/// Compiles each document changed since it was last compiled, at its
/// newest text and version, and publishes its diagnostics.
void Settle(ServerState& state);

/// Queues the error response for a frame that could not be read at all.
void QueueFrameError(ServerState& state, std::string_view problem);

/// The exit status once the client has asked to exit or gone: 0 after a
/// shutdown request, 1 without one.
inline int ExitStatus(const ServerState& state) { return state.shutdownRequested ? 0 : 1; }
