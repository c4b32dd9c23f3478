// An index from statement names to statement numbers. Names in the table
// are unique (a second declaration of a name is refused), so the index
// finds exactly the statement that a scan of the table in order would,
// without comparing a name with every declared one.
#include <cstring>

#include "base/tables.h"

namespace {

// Open addressing over a power of two well above the 200 statements, so
// that a probe sequence stays short. A slot holds a statement number; 0 is
// empty.
constexpr int kIndexBits = 9;
constexpr std::size_t kIndexSize = std::size_t{1} << kIndexBits;
std::uint8_t nameIndex[kIndexSize];

// A name's ten bytes (zero past its length) read as two numbers and mixed
// by multiplication; the top bits make the slot.
std::size_t HashOf(const NameText& name) {
  static_assert(NameText::kCapacity == 10, "a name is eight bytes and two");
  std::uint64_t head;
  std::uint16_t tail;
  const char* bytes = name.View().data();
  std::memcpy(&head, bytes, sizeof head);
  std::memcpy(&tail, bytes + sizeof head, sizeof tail);
  std::uint64_t mixed = head * 0x9E3779B97F4A7C15u ^ (tail + 1u) * 0xC2B2AE3D27D4EB4Fu;
  return static_cast<std::size_t>(mixed >> (64 - kIndexBits));
}

}  // namespace

void ClearNameIndex() { std::memset(nameIndex, 0, sizeof nameIndex); }

void NameStatement(std::uint8_t number, const NameText& name) {
  statementTable[number].name = name;
  std::size_t at = HashOf(name);
  while (nameIndex[at] != 0) at = (at + 1) & (kIndexSize - 1);
  nameIndex[at] = number;
}

std::uint8_t StatementNamed(const NameText& name) {
  for (std::size_t at = HashOf(name); nameIndex[at] != 0; at = (at + 1) & (kIndexSize - 1)) {
    if (statementTable[nameIndex[at]].name == name) return nameIndex[at];
  }
  return 0;
}
