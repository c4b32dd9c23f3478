#include "driver/notes.h"

#include <string>

#include "base/messages.h"
#include "system/console.h"
#include "system/file_name.h"

namespace {

// The first '.' of the name lies in a directory of its path, or starts
// the file name itself (`./kb.txt`, `v1.2/kb.txt`, `.kb`): the name is then
// cut there, not in the file name.
bool FirstDotOutsideFileName(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::size_t slash = name.rfind('/');
  std::size_t fileName = slash == std::string_view::npos ? 0 : slash + 1;
  return dot <= fileName;
}

}  // namespace

void NoteIgnoredArguments(std::string_view words) {
  if (!words.empty()) WriteNoteLine({msg::kNotePrefix, msg::kNoteIgnoredArguments, words});
}

void NoteAnswerWithoutLineEnd() { WriteNoteLine({msg::kNotePrefix, msg::kNoteAnswerWithoutCr}); }

void NoteUnixLineEnds(std::string_view sourceName) {
  if (sourceName.empty()) {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteStandardInput, msg::kNoteUnixLineEnds});
  } else {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteFile, FileSystemName(sourceName), msg::kNoteUnixLineEnds});
  }
}

void NoteSourceName(std::string_view sourceName) {
  std::string read = FileSystemName(sourceName);
  if (read != sourceName) WriteNoteLine({msg::kNotePrefix, msg::kNoteSourceCut, read});
}

void NoteOutputName(std::string_view sourceName, const OutputName& name) {
  // Standard input has no name of its own: its base is always ".bz".
  if (sourceName.empty()) return;
  if (FirstDotOutsideFileName(sourceName)) {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteDotInPath, name.onDisk});
  } else if (name.onDisk != name.full) {
    WriteNoteLine({msg::kNotePrefix, msg::kNoteOutputCut, name.onDisk});
  }
}
