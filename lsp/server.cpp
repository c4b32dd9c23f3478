// JSON-RPC over the messages of one client: requests get a result or an
// error, notifications change the documents and publish their
// diagnostics, and anything malformed gets the error the protocol names.
#include "lsp/server.h"

#include <algorithm>
#include <new>
#include <utility>

#include "lsp/features.h"
#include "lsp/json_text.h"

namespace {

// JSON-RPC and Language Server Protocol error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;

constexpr int kIncrementalSync = 2;

// A frame's body up to this size keeps its room once read, for the next.
constexpr std::size_t kKeptFrame = 64 * 1024;

void Send(ServerState& state, const Json& message) {
  // A document's bytes reach the answers, and they need not be UTF-8.
  state.outbox.push_back(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Respond(ServerState& state, const Json& id, Json result) {
  Send(state, {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void RespondError(ServerState& state, const Json& id, int code, std::string_view message) {
  Send(state, {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// --- Reading the parameters without ever throwing. ---

const Json* Member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// The same in a message a handler may take from (a document's text).
Json* Member(Json& object, const char* key) { return const_cast<Json*>(Member(std::as_const(object), key)); }

bool StringMember(const Json& object, const char* key, std::string& value) {
  const Json* member = Member(object, key);
  if (member == nullptr || !member->is_string()) return false;
  value = member->get_ref<const std::string&>();
  return true;
}

// A document's text is moved out of its message, not copied: the two
// copies would double what a large document costs while it is compiled.
bool TakeStringMember(Json& object, const char* key, std::string& value) {
  Json* member = Member(object, key);
  if (member == nullptr || !member->is_string()) return false;
  value = std::move(member->get_ref<std::string&>());
  return true;
}

// A member that is an integer from 0 to 2^32 - 1.
bool Unsigned32Member(const Json& object, const char* key, std::size_t& value) {
  const Json* member = Member(object, key);
  if (member == nullptr || !member->is_number_integer()) return false;
  if (member->is_number_unsigned()) {
    value = member->get<std::uint64_t>();
  } else {
    std::int64_t number = member->get<std::int64_t>();
    if (number < 0) return false;
    value = static_cast<std::size_t>(number);
  }
  return value <= 0xFFFFFFFFu;
}

bool DocumentUri(const Json& params, std::string& uri) {
  const Json* textDocument = Member(params, "textDocument");
  return textDocument != nullptr && StringMember(*textDocument, "uri", uri);
}

// A position's numbers are unsigned 32-bit integers.
bool PositionMember(const Json& object, const char* key, Position& position) {
  const Json* member = Member(object, key);
  return member != nullptr && Unsigned32Member(*member, "line", position.line) &&
         Unsigned32Member(*member, "character", position.character);
}

// The document's version as the item tells it; one the server does not
// take (not an integer from 0 to 2^32 - 1) leaves it as it was.
void ReadVersion(const Json& item, std::int64_t& version) {
  std::size_t told = 0;
  if (Unsigned32Member(item, "version", told)) version = static_cast<std::int64_t>(told);
}

// --- Documents. ---

void PublishDiagnostics(ServerState& state, const OpenDocument& document, bool closed = false) {
  Json params = {{"uri", document.uri}, {"diagnostics", closed ? Json::array() : Diagnostics(document)}};
  if (!closed) params["version"] = document.version;
  Send(state, {{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}});
}

// A document too large to compile stays open without diagnostics; the
// client is told, as of a message that failed for want of memory.
void Compile(ServerState& state, OpenDocument& document) {
  if (!Recompile(document)) RespondError(state, nullptr, kInternalError, "a document larger than 4 GiB is not compiled");
}

// A document changed: compiled and published when the server settles,
// once for however many changes came before (see Settle).
void MarkChanged(ServerState& state, const std::string& uri) {
  if (std::find(state.changed.begin(), state.changed.end(), uri) == state.changed.end()) state.changed.push_back(uri);
}

void DidOpen(ServerState& state, Json& params) {
  Json* item = Member(params, "textDocument");
  OpenDocument document;
  if (item == nullptr || !StringMember(*item, "uri", document.uri) || !TakeStringMember(*item, "text", document.text)) {
    return;
  }
  ReadVersion(*item, document.version);
  document.encoding = state.encoding;
  auto told = state.formats.find(document.uri);
  if (told != state.formats.end()) document.format = told->second;
  document.lines = IndexLines(document.text, document.format.textLineEnd);
  MarkChanged(state, document.uri);
  state.documents[document.uri] = std::move(document);
}

// A change with a range replaces the characters between its positions,
// each found as every position is (OffsetOf): a character past its line's
// end is the line's end, a line past the last the document's end, a
// position inside a character (between the two units of a surrogate
// pair) the end of that character; so no edit splits a character or the
// CR LF that ends a line. A range whose start comes after its end covers
// the same characters. A change without a range replaces the whole text.
void ApplyEdit(OpenDocument& document, ChangeEdit& edit) {
  if (edit.whole) {
    document.text = std::move(edit.text);
    document.lines = IndexLines(document.text, document.format.textLineEnd);
    return;
  }
  std::size_t character = 0;  // where `from` stands on its line
  std::size_t from = OffsetOf(document.text, document.lines, edit.start, document.encoding, &character);
  // A character typed is a range of one position: found once.
  bool oneSpot = edit.end.line == edit.start.line && edit.end.character == edit.start.character;
  std::size_t to = oneSpot ? from : OffsetOf(document.text, document.lines, edit.end, document.encoding);
  if (to < from) {
    std::swap(from, to);
    character = static_cast<std::size_t>(-1);  // the end's, not found
  }
  const std::string& text = edit.text;
  // The room is made first: should memory run out, the text and its
  // index stay as they were, and in step.
  std::size_t lineEnds = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return c == '\r' || c == '\n';
  }));
  std::vector<std::size_t>& starts = document.lines.starts;
  if (starts.capacity() < starts.size() + lineEnds + 2) starts.reserve(std::max(2 * starts.capacity(), starts.size() + lineEnds + 2));
  document.text.reserve(document.text.size() - (to - from) + text.size());
  document.text.replace(from, to - from, text);
  UpdateLineIndex(document.lines, document.text, from, to - from, text.size());
  // The next character typed goes right after this one: found from here.
  if (character != static_cast<std::size_t>(-1)) {
    KnowPlaceAfterInsert(document.lines, edit.start.line, character, from, text, document.encoding);
  }
}

// One item of contentChanges as the message holds it; false, with the
// document as it was, for one of no known form.
bool ApplyChange(OpenDocument& document, Json& change) {
  ChangeEdit edit;
  if (!TakeStringMember(change, "text", edit.text)) return false;
  const Json* range = Member(change, "range");
  edit.whole = range == nullptr;
  if (!edit.whole && (!PositionMember(*range, "start", edit.start) || !PositionMember(*range, "end", edit.end))) {
    return false;
  }
  ApplyEdit(document, edit);
  return true;
}

void DidChange(ServerState& state, Json& params) {
  std::string uri;
  Json* changes = Member(params, "contentChanges");
  if (!DocumentUri(params, uri) || changes == nullptr || !changes->is_array()) return;
  auto found = state.documents.find(uri);
  if (found == state.documents.end()) return;
  OpenDocument& document = found->second;
  for (Json& change : *changes) {
    if (!ApplyChange(document, change)) break;
  }
  ReadVersion(*Member(params, "textDocument"), document.version);
  MarkChanged(state, uri);
}

// A didChange that ReadChangeNotification read: what DidChange does with
// it, without the library's values.
void ApplyChangeNotification(ServerState& state, ChangeNotification& change) {
  auto found = state.documents.find(change.uri);
  if (found == state.documents.end()) return;
  OpenDocument& document = found->second;
  for (ChangeEdit& edit : change.edits) ApplyEdit(document, edit);
  if (change.versioned) document.version = static_cast<std::int64_t>(change.version);
  MarkChanged(state, change.uri);
}

// False, with nothing done, when the message is another or of another
// form, or the server would drop it: it then goes the general way.
bool TakeChangeNotification(ServerState& state, std::string_view body, std::string* frame) {
  if (!state.initialized || state.shutdownRequested) return false;
  ChangeNotification& change = state.change;
  bool taken = ReadInLearnedForm(body, change) || ReadFixedFormChange(body, change) ||
               ReadChangeNotification(body, change);
  if (taken) {
    // As the general way lets a frame go once it is read; a small one
    // keeps its room for the next.
    if (frame != nullptr && frame->capacity() > kKeptFrame) std::string().swap(*frame);
    ApplyChangeNotification(state, change);
  }
  change.edits.clear();  // a long text inserted is not held twice
  return taken;
}

void DidClose(ServerState& state, const Json& params) {
  std::string uri;
  if (!DocumentUri(params, uri)) return;
  auto found = state.documents.find(uri);
  if (found == state.documents.end()) return;
  PublishDiagnostics(state, found->second, true);
  state.documents.erase(found);
}

// How the client holds the buffer and writes its file (docs/kbc-lsp.1):
// kept for the uri, and the document judged again by it. A member the
// client leaves out keeps its default.
bool LineEndMember(const Json& params, const char* key, LineSeparator& separator) {
  std::string name;
  if (!StringMember(params, key, name)) return true;
  static const std::pair<const char*, LineSeparator> kNames[] = {
      {"lf", LineSeparator::Lf}, {"crlf", LineSeparator::CrLf}, {"cr", LineSeparator::Cr}};
  for (const auto& [known, value] : kNames) {
    if (name == known) {
      separator = value;
      return true;
    }
  }
  return false;
}

void BufferFormatNotification(ServerState& state, const Json& params) {
  std::string uri;
  BufferFormat format;
  const Json* bom = Member(params, "bom");
  const Json* encoding = Member(params, "encoding");
  if (!DocumentUri(params, uri) || !LineEndMember(params, "lineEnd", format.textLineEnd) ||
      !LineEndMember(params, "fileLineEnd", format.fileLineEnd) || (bom != nullptr && !bom->is_boolean()) ||
      (encoding != nullptr && !StringMember(params, "encoding", format.encoding))) {
    return;
  }
  if (format.fileLineEnd == LineSeparator::Any) format.fileLineEnd = format.textLineEnd;
  format.byteOrderMark = bom != nullptr && bom->get<bool>();
  state.formats[uri] = format;
  auto found = state.documents.find(uri);
  if (found == state.documents.end()) return;
  found->second.format = format;
  found->second.lines = IndexLines(found->second.text, format.textLineEnd);
  MarkChanged(state, uri);
}

// --- Requests. ---

Json Capabilities(const ServerState& state) {
  return {{"positionEncoding", state.encoding == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
          {"textDocumentSync", {{"openClose", true}, {"change", kIncrementalSync}}},
          {"hoverProvider", true},
          {"definitionProvider", true},
          {"referencesProvider", true},
          {"documentHighlightProvider", true},
          {"documentSymbolProvider", true},
          {"completionProvider", {{"triggerCharacters", Json::array({"&", ":", ">", "(", ",", "-"})}}},
          {"renameProvider", state.prepareRename ? Json{{"prepareProvider", true}} : Json(true)},
          {"codeActionProvider", {{"codeActionKinds", Json::array({"quickfix"})}}}};
}

// UTF-8 when the client offers it, else the protocol's default, UTF-16.
PositionEncoding ChosenEncoding(const Json& params) {
  const Json* capabilities = Member(params, "capabilities");
  const Json* general = capabilities == nullptr ? nullptr : Member(*capabilities, "general");
  const Json* offered = general == nullptr ? nullptr : Member(*general, "positionEncodings");
  if (offered == nullptr || !offered->is_array()) return PositionEncoding::Utf16;
  for (const Json& encoding : *offered) {
    if (encoding.is_string() && encoding.get_ref<const std::string&>() == "utf-8") return PositionEncoding::Utf8;
  }
  return PositionEncoding::Utf16;
}

// Whether the client's capabilities hold textDocument.FEATURE.KEY: true.
bool ClientSupports(const Json& params, const char* feature, const char* key) {
  const Json* capabilities = Member(params, "capabilities");
  const Json* textDocument = capabilities == nullptr ? nullptr : Member(*capabilities, "textDocument");
  const Json* of = textDocument == nullptr ? nullptr : Member(*textDocument, feature);
  const Json* value = of == nullptr ? nullptr : Member(*of, key);
  return value != nullptr && value->is_boolean() && value->get<bool>();
}

void Initialize(ServerState& state, const Json& id, const Json& params) {
  if (state.initialized) {
    RespondError(state, id, kInvalidRequest, "initialize was already requested");
    return;
  }
  state.initialized = true;
  state.encoding = ChosenEncoding(params);
  state.hierarchicalSymbols = ClientSupports(params, "documentSymbol", "hierarchicalDocumentSymbolSupport");
  state.prepareRename = ClientSupports(params, "rename", "prepareSupport");
  Respond(state, id,
          {{"capabilities", Capabilities(state)}, {"serverInfo", {{"name", "kbc-lsp"}, {"version", KBC_VERSION}}}});
}

// A request on a document: the document and the offset of its position.
struct Target {
  const OpenDocument* document = nullptr;
  std::size_t offset = 0;
};

bool FindTarget(ServerState& state, const Json& params, bool withPosition, Target& target) {
  std::string uri;
  Position position;
  if (!DocumentUri(params, uri) || (withPosition && !PositionMember(params, "position", position))) return false;
  auto found = state.documents.find(uri);
  if (found == state.documents.end()) return true;  // unknown: an empty answer
  target.document = &found->second;
  if (withPosition) target.offset = DocumentOffset(found->second, position);
  return true;
}

bool IncludeDeclaration(const Json& params) {
  const Json* context = Member(params, "context");
  const Json* include = context == nullptr ? nullptr : Member(*context, "includeDeclaration");
  return include != nullptr && include->is_boolean() && include->get<bool>();
}

void CodeActionRequest(ServerState& state, const Json& id, const Json& params) {
  Target target;
  Position start;
  Position end;
  const Json* range = Member(params, "range");
  if (!FindTarget(state, params, false, target) || range == nullptr || !PositionMember(*range, "start", start) ||
      !PositionMember(*range, "end", end)) {
    RespondError(state, id, kInvalidParams, "textDocument and range expected");
    return;
  }
  if (target.document == nullptr) return Respond(state, id, Json::array());
  const OpenDocument& document = *target.document;
  ByteRange bytes{DocumentOffset(document, start), DocumentOffset(document, end)};
  Respond(state, id, CodeActions(document, bytes));
}

void RenameRequest(ServerState& state, const Json& id, const Json& params) {
  Target target;
  std::string newName;
  if (!FindTarget(state, params, true, target) || !StringMember(params, "newName", newName)) {
    return RespondError(state, id, kInvalidParams, "textDocument, position and newName expected");
  }
  if (target.document == nullptr) return Respond(state, id, nullptr);
  RenameAnswer answer = Rename(*target.document, target.offset, newName);
  if (answer.refused) return RespondError(state, id, kRequestFailed, answer.reason);
  Respond(state, id, answer.edit);
}

void PrepareRenameRequest(ServerState& state, const Json& id, const Json& params) {
  Target target;
  if (!FindTarget(state, params, true, target)) {
    return RespondError(state, id, kInvalidParams, "textDocument and position expected");
  }
  if (target.document == nullptr) return Respond(state, id, nullptr);
  RenameAnswer answer = PrepareRename(*target.document, target.offset);
  if (answer.refused) return RespondError(state, id, kRequestFailed, answer.reason);
  Respond(state, id, answer.edit);
}

// The requests on a position: each answer from the document and offset,
// or, for a document the server does not hold, null or an empty array.
using PositionFeature = Json (*)(const OpenDocument&, std::size_t, const Json& params);

template <PositionFeature answer, bool emptyIsArray>
void PositionRequest(ServerState& state, const Json& id, const Json& params) {
  Target target;
  if (!FindTarget(state, params, true, target)) {
    return RespondError(state, id, kInvalidParams, "textDocument and position expected");
  }
  if (target.document == nullptr) return Respond(state, id, emptyIsArray ? Json::array() : Json());
  Respond(state, id, answer(*target.document, target.offset, params));
}

Json HoverAt(const OpenDocument& d, std::size_t o, const Json&) { return Hover(d, o); }
Json DefinitionAt(const OpenDocument& d, std::size_t o, const Json&) { return Definition(d, o); }
Json ReferencesAt(const OpenDocument& d, std::size_t o, const Json& p) { return References(d, o, IncludeDeclaration(p)); }
Json HighlightAt(const OpenDocument& d, std::size_t o, const Json&) { return DocumentHighlight(d, o); }
Json CompletionAt(const OpenDocument& d, std::size_t o, const Json&) { return Completion(d, o); }

void ShutdownRequest(ServerState& state, const Json& id, const Json&) {
  state.shutdownRequested = true;
  Respond(state, id, nullptr);
}

void DocumentSymbolRequest(ServerState& state, const Json& id, const Json& params) {
  Target target;
  if (!FindTarget(state, params, false, target)) return RespondError(state, id, kInvalidParams, "textDocument expected");
  Respond(state, id,
          target.document == nullptr ? Json::array() : DocumentSymbols(*target.document, state.hierarchicalSymbols));
}

// Every message the server knows, and what handles it. Before initialize
// and after shutdown only those marked `always` are handled: a request
// is refused, a notification dropped.
struct Handler {
  std::string_view method;
  void (*request)(ServerState& state, const Json& id, const Json& params);
  void (*notification)(ServerState& state, Json& params);
  bool always;
};

void ExitNotification(ServerState& state, Json&) { state.exitRequested = true; }

const Handler kHandlers[] = {
    {"initialize", Initialize, nullptr, true},
    {"shutdown", ShutdownRequest, nullptr, false},
    {"textDocument/hover", PositionRequest<HoverAt, false>, nullptr, false},
    {"textDocument/definition", PositionRequest<DefinitionAt, false>, nullptr, false},
    {"textDocument/references", PositionRequest<ReferencesAt, true>, nullptr, false},
    {"textDocument/documentHighlight", PositionRequest<HighlightAt, true>, nullptr, false},
    {"textDocument/completion", PositionRequest<CompletionAt, true>, nullptr, false},
    {"textDocument/documentSymbol", DocumentSymbolRequest, nullptr, false},
    {"textDocument/rename", RenameRequest, nullptr, false},
    {"textDocument/prepareRename", PrepareRenameRequest, nullptr, false},
    {"textDocument/codeAction", CodeActionRequest, nullptr, false},
    {"exit", nullptr, ExitNotification, true},
    {"textDocument/didOpen", nullptr, DidOpen, false},
    {"textDocument/didChange", nullptr, DidChange, false},
    {"textDocument/didClose", nullptr, [](ServerState& state, Json& params) { DidClose(state, params); }, false},
    {"kbc/bufferFormat", nullptr,
     [](ServerState& state, Json& params) { BufferFormatNotification(state, params); }, false},
};

// The handler of a request (or a notification) named `method`, or null.
const Handler* HandlerOf(const std::string& method, bool request) {
  for (const Handler& handler : kHandlers) {
    if (handler.method == method && (request ? handler.request != nullptr : handler.notification != nullptr)) {
      return &handler;
    }
  }
  return nullptr;
}

void Request(ServerState& state, const std::string& method, const Json& id, const Json& params) {
  // Answered on the newest text, after the diagnostics of the changes
  // that came before it.
  Settle(state);
  const Handler* handler = HandlerOf(method, true);
  if (handler == nullptr || !handler->always) {
    if (!state.initialized) return RespondError(state, id, kServerNotInitialized, "initialize first");
    if (state.shutdownRequested) return RespondError(state, id, kInvalidRequest, "shutdown was requested");
  }
  if (handler == nullptr) return RespondError(state, id, kMethodNotFound, "method not found: " + method);
  handler->request(state, id, params);
}

// Notifications get no answer, not even for a wrong shape; those the
// server does not know are dropped, as the protocol asks.
void Notification(ServerState& state, const std::string& method, Json& params) {
  const Handler* handler = HandlerOf(method, false);
  if (handler == nullptr) return;
  if (!handler->always && (!state.initialized || state.shutdownRequested)) return;
  handler->notification(state, params);
}

void Dispatch(ServerState& state, Json& message) {
  std::string version;
  const Json* id = Member(message, "id");
  bool idValid = id != nullptr && (id->is_string() || id->is_number_integer() || id->is_null());
  if (!message.is_object() || !StringMember(message, "jsonrpc", version) || version != "2.0" ||
      (id != nullptr && !idValid)) {
    return RespondError(state, idValid ? *id : Json(), kInvalidRequest, "not a JSON-RPC 2.0 message");
  }
  const Json* method = Member(message, "method");
  if (method == nullptr && id != nullptr) return;  // a response: the server sends no requests
  if (method == nullptr || !method->is_string()) {
    return RespondError(state, idValid ? *id : Json(), kInvalidRequest, "method expected");
  }
  // JSON-RPC has no null params, but clients send them (eglot, with
  // shutdown): null is taken as absent.
  Json* params = Member(message, "params");
  if (params != nullptr && params->is_null()) params = nullptr;
  Json none = Json::object();
  if (params != nullptr && !params->is_object() && !params->is_array()) {
    if (id != nullptr) RespondError(state, *id, kInvalidParams, "params must be an object or an array");
    return;
  }
  const std::string& name = method->get_ref<const std::string&>();
  if (id == nullptr) return Notification(state, name, params == nullptr ? none : *params);
  Request(state, name, *id, params == nullptr ? none : *params);
}

}  // namespace

namespace {

// `body` lies in `frame` when one is given: it is let go once parsed.
void Handle(ServerState& state, std::string_view body, std::string* frame) {
  // The library throws on what the checks should have kept from it;
  // should one get through, it costs the one message an error, not the
  // server its life.
  try {
    if (TakeChangeNotification(state, body, frame)) return;
    Json message = ParseJsonText(body);
    // A large document's text would otherwise be held once more while it
    // is compiled.
    if (frame != nullptr) std::string().swap(*frame);
    if (message.is_discarded()) return RespondError(state, nullptr, kParseError, "the message is no JSON text");
    Dispatch(state, message);
  } catch (const Json::exception& failure) {
    RespondError(state, nullptr, kInternalError, failure.what());
  } catch (const std::bad_alloc&) {
    // What one document costs is bounded by its size, but a document may
    // be larger than the memory the server may take: the message fails,
    // the session goes on.
    RespondError(state, nullptr, kInternalError, "not enough memory for the message");
  }
}

}  // namespace

void HandleMessage(ServerState& state, std::string_view body) {
  Handle(state, body, nullptr);
  Settle(state);
}

void HandleFrame(ServerState& state, std::string& body) { Handle(state, body, &body); }

void Settle(ServerState& state) {
  std::vector<std::string> changed;
  changed.swap(state.changed);
  for (const std::string& uri : changed) {
    auto found = state.documents.find(uri);
    if (found == state.documents.end()) continue;  // closed meanwhile
    // As a message's, a compilation's failure costs the document its
    // diagnostics, not the server its life.
    try {
      Compile(state, found->second);
      PublishDiagnostics(state, found->second);
    } catch (const Json::exception& failure) {
      RespondError(state, nullptr, kInternalError, failure.what());
    } catch (const std::bad_alloc&) {
      RespondError(state, nullptr, kInternalError, "not enough memory for the document");
    }
  }
}

void QueueFrameError(ServerState& state, std::string_view problem) {
  RespondError(state, nullptr, kParseError, problem);
}
