#include "base/reports.h"

namespace {

void Send(CompileState& state, MessageKind kind, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  if (state.messages.write != nullptr) state.messages.write(state.messages.context, kind, line, pieces);
}

}  // namespace

void ReportError(CompileState& state, std::initializer_list<std::string_view> pieces) {
  Send(state, MessageKind::Error, state.lineNumber, pieces);
  state.errorFlag = true;
}

void ReportWarning(CompileState& state, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  Send(state, MessageKind::Warning, line, pieces);
}

void ReportNote(CompileState& state, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  Send(state, MessageKind::Note, line, pieces);
}
