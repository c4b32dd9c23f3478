#include "driver/notes.h"

#include <string>

#include "base/messages.h"
#include "system/console.h"
#include "system/file_name.h"

namespace {

// The file name of the path starts with its first '.' (`.kb`, `dir/.kb`):
// the name is cut there, to nothing but its directory.
bool FileNameStartsWithDot(std::string_view name) {
  std::size_t slash = name.rfind('/');
  std::size_t fileName = slash == std::string_view::npos ? 0 : slash + 1;
  return name.substr(fileName).starts_with('.');
}

// What each operation of the I/O layer is said to be, in their order.
constexpr std::string_view kFailedOperations[] = {
    msg::kNoteOpenSourceFailed,  msg::kNoteReadSourceFailed,  msg::kNoteCloseSourceFailed,
    msg::kNoteWritePromptFailed, msg::kNoteReadAnswerFailed,  msg::kNoteCreateBaseFailed,
    msg::kNoteWriteBaseFailed,   msg::kNoteCloseBaseFailed,   msg::kNoteRenameBaseFailed,
    msg::kNoteWriteMessageFailed, msg::kNoteCopyAttributesFailed, msg::kNoteLockBaseFailed,
    msg::kNoteFlushBaseFailed,   msg::kNoteReserveStandardFailed,
};
static_assert(std::size(kFailedOperations) == static_cast<std::size_t>(IoOperation::ReserveStandard) + 1);

// The file an operation works on, as the note names it.
std::string SubjectOf(IoOperation operation, std::string_view sourceName, std::string_view baseName) {
  switch (operation) {
    case IoOperation::OpenSource:
    case IoOperation::ReadSource:
    case IoOperation::CloseSource:
      if (sourceName.empty()) return std::string(msg::kNoteStandardInput);
      return std::string(msg::kNoteFile) + FileSystemName(sourceName);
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
  }
  return std::string(msg::kNoteStandardOutput);
}

}  // namespace

void NoteIgnoredArguments(std::string_view words) {
  if (!words.empty()) WriteNoteLine({msg::kNotePrefix, msg::kNoteIgnoredArguments, words});
}

void NoteAnswerWithoutLineEnd() { WriteNoteLine({msg::kNotePrefix, msg::kNoteAnswerWithoutLineEnd}); }

void NoteSourceName(std::string_view sourceName) {
  std::string read = FileSystemName(sourceName);
  if (read != sourceName) WriteNoteLine({msg::kNotePrefix, msg::kNoteSourceCut, read});
}

void NoteOutputName(std::string_view sourceName, const OutputName& name) {
  // Standard input has no name of its own: its base is always ".bz".
  if (sourceName.empty()) {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteStandardInputBase, name.onDisk});
    return;
  }
  if (FileNameStartsWithDot(sourceName)) {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteFileNameStartsWithDot, name.onDisk});
  } else if (name.onDisk != name.full) {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteOutputCut, name.onDisk});
  }
}

void NoteIoFailure(IoOperation operation, std::string_view reason, std::string_view sourceName,
                   std::string_view baseName) {
  WriteNoteLine({msg::kNotePrefix, SubjectOf(operation, sourceName, baseName),
                 kFailedOperations[static_cast<std::size_t>(operation)], reason});
}
