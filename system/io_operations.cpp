// The operations of the I/O layer, their code locations and failure
// notes, and the failure report's line: the same on every system.
#include <cstdio>

#include "system/io_layer.h"

// Each entry keyed by its operation, which the check below holds to its
// place: InfoFor indexes the table by the operation. What failed is
// said after the file it concerns, in the note after a Runtime error line
// (kbc's words, and kbc-show's for its reading of a base).
constexpr IoOperationInfo kIoOperations[] = {
    {.operation = IoOperation::OpenSource,
     .location = 0x1A10,
     .name = "open source",
     .failureNote = ": otevreni zdroje selhalo: "},
    {.operation = IoOperation::ReadSource,
     .location = 0x1A24,
     .name = "read source line",
     .failureNote = ": cteni zdroje selhalo: "},
    {.operation = IoOperation::CloseSource,
     .location = 0x1A38,
     .name = "close source",
     .failureNote = ": zavreni zdroje selhalo: "},
    {.operation = IoOperation::WritePrompt,
     .location = 0x0C10,
     .name = "write prompt",
     .failureNote = ": zapis vyzvy selhal: "},
    {.operation = IoOperation::ReadAnswer,
     .location = 0x0C24,
     .name = "read answer",
     .failureNote = ": cteni odpovedi selhalo: "},
    {.operation = IoOperation::CreateBase,
     .location = 0x2B10,
     .name = "create compiled base",
     .failureNote = ": vytvoreni prelozene baze selhalo: "},
    {.operation = IoOperation::WriteBase,
     .location = 0x2B24,
     .name = "write compiled base",
     .failureNote = ": zapis prelozene baze selhal: "},
    {.operation = IoOperation::CloseBase,
     .location = 0x2B38,
     .name = "close compiled base",
     .failureNote = ": zavreni prelozene baze selhalo: "},
    {.operation = IoOperation::RenameBase,
     .location = 0x2B4C,
     .name = "rename compiled base",
     .failureNote = ": ulozeni prelozene baze pod jejim jmenem selhalo: "},
    {.operation = IoOperation::WriteMessage,
     .location = 0x0C38,
     .name = "write message",
     .failureNote = ": zapis zpravy selhal: "},
    {.operation = IoOperation::CopyAttributes,
     .location = 0x2B60,
     .name = "copy compiled base attributes",
     .failureNote = ": prevzeti atributu starsi baze selhalo: "},
    {.operation = IoOperation::LockBase,
     .location = 0x2B74,
     .name = "lock compiled base",
     .failureNote = ": zamceni prelozene baze selhalo: "},
    {.operation = IoOperation::FlushBase,
     .location = 0x2B88,
     .name = "flush compiled base",
     .failureNote = ": ulozeni prelozene baze na disk selhalo: "},
    {.operation = IoOperation::ReserveStandard,
     .location = 0x0C4C,
     .name = "reserve standard descriptor",
     .failureNote = ": zajisteni standardnich deskriptoru selhalo: "},
    {.operation = IoOperation::OpenShownBase,
     .location = 0x1A10,
     .name = "open shown base",
     .failureNote = ": otevreni baze selhalo: "},
    {.operation = IoOperation::ReadShownBase,
     .location = 0x1A24,
     .name = "read shown base",
     .failureNote = ": cteni baze selhalo: "},
    {.operation = IoOperation::CloseShownBase,
     .location = 0x1A38,
     .name = "close shown base",
     .failureNote = ": zavreni baze selhalo: "},
};
// Other files see the table only as an array of unknown bound, so they cannot take its size
// themselves and need this count to walk it.
const std::size_t kIoOperationCount = std::size(kIoOperations);

namespace {

// Runs at compile time, for the check below. Swapping two entries, or adding an operation in the
// middle of the enum without its entry, makes some position differ from its operation and stops
// the build.
constexpr bool EachEntryAtItsOperation() {
  for (std::size_t i = 0; i < std::size(kIoOperations); ++i) {
    if (static_cast<std::size_t>(kIoOperations[i].operation) != i) return false;
  }
  // The loop sees only the entries that exist, so a table cut short at its end would pass it. The
  // length is therefore tied to the last enumerator: CloseShownBase is 16, which asks for 17
  // entries. An operation added after it has to take its place here.
  return std::size(kIoOperations) == static_cast<std::size_t>(IoOperation::CloseShownBase) + 1;
}
static_assert(EachEntryAtItsOperation(), "entry i of kIoOperations is operation i, and every operation has one");

}  // namespace

// A plain index without a range check, so the operation must be one of the enumerators. WriteBase,
// for example, is number 6 and gives entry 6 with location 0x2B24.
const IoOperationInfo& InfoFor(IoOperation operation) {
  return kIoOperations[static_cast<std::size_t>(operation)];
}

// Initialized at compile time, so both pointers are null before any other initializer runs, and no
// later start-up step can overwrite a note already set.
constinit IoFailureNote ioFailureNote;

// The text lies in the caller's buffer, so the returned view is valid only as long as that buffer.
// Error 5 in WriteBase gives "Runtime error 005 at 0000:2B24."
std::string_view FormatRuntimeError(int errorNumber, IoOperation operation, char (&buffer)[32]) {
  // With a number from 0 to 999 the text has 31 characters, which with the terminating zero fills
  // the 32 bytes exactly. A longer number or a longer wording needs a larger buffer here and in
  // the declaration.
  int length = std::snprintf(buffer, sizeof buffer, "Runtime error %03d at 0000:%04X.",
                             errorNumber, static_cast<unsigned>(InfoFor(operation).location));
  return {buffer, static_cast<std::size_t>(length)};
}

void WriteRuntimeErrorReport(int errorNumber, IoOperation operation) {
  char report[32];
  std::string_view text = FormatRuntimeError(errorNumber, operation, report);
  // Two bytes more than the report, for the CR and LF. The line is sent by its length, 33 bytes
  // for a three-digit number, so it needs no terminating zero.
  char line[sizeof report + 2];
  text.copy(line, text.size());
  line[text.size()] = '\r';
  line[text.size() + 1] = '\n';
  // The variant that returns false is needed here: WriteToConsole would end the run on a failure
  // by way of this same report. The write counts as WriteMessage, while the text names the
  // operation that failed first. If any byte is missing on the console, the whole line goes to
  // standard error.
  if (!TryWriteToConsole(IoOperation::WriteMessage, {line, text.size() + 2})) {
    TryWriteToStandardError({line, text.size() + 2});
  }
}
