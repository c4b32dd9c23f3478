#include "driver/notes.h"

#include <string>

#include "base/messages.h"
#include "system/console.h"
#include "system/file_name.h"

namespace {

// The file name of the path starts with its first '.' (`.kb`, `dir/.kb`):
// the name is cut there, to nothing but its directory.
bool FileNameStartsWithDot(std::string_view name) {
  return name.substr(FileNameStart(name)).starts_with('.');
}

// The file an operation works on, as the note names it.
std::string SubjectOf(IoOperation operation, const SourceName& source, std::string_view baseName) {
  switch (operation) {
    case IoOperation::OpenSource:
    case IoOperation::ReadSource:
    case IoOperation::CloseSource:
      if (source.given.Empty()) return std::string(msg::kNoteStandardInput);
      return std::string(msg::kNoteFile) + std::string(source.onDisk);
    case IoOperation::CreateBase:
    case IoOperation::WriteBase:
    case IoOperation::CloseBase:
    case IoOperation::RenameBase:
    case IoOperation::CopyAttributes:
    case IoOperation::LockBase:
    case IoOperation::FlushBase:
      return std::string(msg::kNoteFile) + std::string(baseName);
    case IoOperation::ReadAnswer:
      return std::string(msg::kNoteStandardInput);
    case IoOperation::WritePrompt:
    case IoOperation::WriteMessage:
    case IoOperation::ReserveStandard:
      break;
    case IoOperation::OpenShownBase:
    case IoOperation::ReadShownBase:
    case IoOperation::CloseShownBase:
      break;  // kbc-show's own, which kbc never does
  }
  return std::string(msg::kNoteStandardOutput);
}

}  // namespace

void NoteIgnoredArguments(std::string_view words) {
  if (!words.empty()) WriteNoteLine({msg::kNotePrefix, msg::kNoteIgnoredArguments, words});
}

void NoteAnswerWithoutLineEnd() { WriteNoteLine({msg::kNotePrefix, msg::kNoteAnswerWithoutLineEnd}); }

void NoteSourceName(const SourceName& source) {
  if (source.onDisk.View() != source.given.View()) {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteSourceCut, source.onDisk});
  }
}

void NoteOutputName(const SourceName& source, const OutputName& name) {
  // Standard input has no name of its own: its base is always ".bz".
  if (source.given.Empty()) {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteStandardInputBase, name.onDisk});
    return;
  }
  if (FileNameStartsWithDot(source.given)) {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteFileNameStartsWithDot, name.onDisk});
  } else if (name.onDisk != name.full) {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteOutputCut, name.onDisk});
  }
}

void NoteIoFailure(IoOperation operation, std::string_view reason, const SourceName& source,
                   std::string_view baseName) {
  WriteNoteLine({msg::kNotePrefix, SubjectOf(operation, source, baseName), InfoFor(operation).failureNote, reason});
}
