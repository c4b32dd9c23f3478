/*
 * Builds a Message for each report, its kind looked up by id, and passes it to the sink's writer.
 * Errors also set errorFlag, which makes later name lookups return 0.
 */
#include "base/reports.h"

#include "base/messages.h"

namespace {

// The pieces' array lives only as long as the reporting call, so a writer that keeps them must
// copy the text.
void Send(CompileState& state, const Message& message, std::initializer_list<std::string_view> pieces) {
  if (state.messages.write != nullptr) state.messages.write(state.messages.context, message, pieces);
}

}  // namespace

void ReportError(CompileState& state, MessageId id, std::initializer_list<std::string_view> pieces) {
  ReportErrorAbout(state, id, {}, pieces);
}

void ReportErrorAbout(CompileState& state, MessageId id, std::string_view piece,
                      std::initializer_list<std::string_view> pieces) {
  Send(state, {.id = id, .kind = KindOf(id), .line = state.lineNumber, .piece = piece}, pieces);
  // Set even when the sink has no writer, so a dropped message still counts as an error.
  state.errorFlag = true;
}

void ReportWarning(CompileState& state, MessageId id, std::uint64_t line, std::uint8_t statement,
                   std::initializer_list<std::string_view> pieces) {
  Send(state, {.id = id, .kind = KindOf(id), .line = line, .statement = statement, .piece = {}}, pieces);
}

void ReportNote(CompileState& state, MessageId id, std::uint64_t line, std::uint8_t statement,
                std::initializer_list<std::string_view> pieces) {
  Send(state, {.id = id, .kind = KindOf(id), .line = line, .statement = statement, .piece = {}}, pieces);
}
