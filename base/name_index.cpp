// The index from statement names to statement numbers. Names in the table
// are unique (a second declaration of a name is refused), so the index
// finds exactly the statement that a scan of the table in order would.
// It pays: with a scan, the largest base takes twice the instructions
// (3.7 million against 1.8) and a sixth more time (bench/README.md).
#include <cstring>

#include "base/name_index.h"

namespace {

constexpr std::size_t kIndexSize = sizeof NameIndex{}.slots;

// Open addressing: a name's ten bytes (zero past its length) read as two
// numbers and mixed by multiplication; the top bits make the slot, and a
// taken slot passes the name on to the next.
std::size_t HashOf(const NameText& name) {
  static_assert(kNameLength == sizeof(std::uint64_t) + sizeof(std::uint16_t), "a name is eight bytes and two");
  std::uint64_t head;
  std::uint16_t tail;
  const char* bytes = name.View().data();
  std::memcpy(&head, bytes, sizeof head);
  std::memcpy(&tail, bytes + sizeof head, sizeof tail);
  std::uint64_t mixed = head * 0x9E3779B97F4A7C15u ^ (tail + 1u) * 0xC2B2AE3D27D4EB4Fu;
  return static_cast<std::size_t>(mixed >> (64 - NameIndex::kBits));
}

std::size_t Next(std::size_t at) { return (at + 1) & (kIndexSize - 1); }

}  // namespace

void IndexStatementName(const KnowledgeBase& base, NameIndex& index, std::uint8_t number) {
  std::size_t at = HashOf(base.statements[number].name);
  while (index.slots[at] != 0) at = Next(at);
  index.slots[at] = number;
}

std::uint8_t StatementNamed(const KnowledgeBase& base, const NameIndex& index, const NameText& name) {
  for (std::size_t at = HashOf(name); index.slots[at] != 0; at = Next(at)) {
    if (base.statements[index.slots[at]].name == name) return index.slots[at];
  }
  return 0;
}
