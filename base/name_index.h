// An index from statement names to statement numbers, so that a lookup
// need not compare a name with every declared one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/knowledge_base.h"

struct NameIndex {
  // A power of two five times kMaxStatements: a name is mostly found in
  // the slot its search starts at. Half as many slots sent one name in
  // five on to the next, each a wrong guess of the branch that ends the
  // search.
  static constexpr int kBits = 10;
  std::uint8_t slots[std::size_t{1} << kBits]{};  // statement numbers; 0 is empty
};
static_assert(std::size_t{1} << NameIndex::kBits > 2 * kMaxStatements, "the index stays sparse");

/// Adds statement `number` to the index under its name, which the caller
/// has set and which no other statement has.
void IndexStatementName(const KnowledgeBase& base, NameIndex& index, std::uint8_t number);

/// The slot where a name's search in the index starts. Open addressing: a
/// name's ten bytes (zero past its length) read as two numbers and mixed
/// by multiplication; the top bits make the slot, and a taken slot passes
/// the name on to the next.
inline std::size_t NameIndexSlotOf(const NameText& name) {
  static_assert(kNameLength == sizeof(std::uint64_t) + sizeof(std::uint16_t), "a name is eight bytes and two");
  std::uint64_t head;
  std::uint16_t tail;
  const char* bytes = name.View().data();
  std::memcpy(&head, bytes, sizeof head);
  std::memcpy(&tail, bytes + sizeof head, sizeof tail);
  std::uint64_t mixed = head * 0x9E3779B97F4A7C15u ^ (tail + 1u) * 0xC2B2AE3D27D4EB4Fu;
  return static_cast<std::size_t>(mixed >> (64 - NameIndex::kBits));
}

inline std::size_t NextNameIndexSlot(std::size_t at) { return (at + 1) & (sizeof NameIndex{}.slots - 1); }

/// The number of the statement with exactly this name, or 0. Silent.
/// Inline: every name looked up comes here, and the call cost a third of
/// the search.
inline std::uint8_t StatementNamed(const KnowledgeBase& base, const NameIndex& index, const NameText& name) {
  for (std::size_t at = NameIndexSlotOf(name); index.slots[at] != 0; at = NextNameIndexSlot(at)) {
    if (base.statements[index.slots[at]].name == name) return index.slots[at];
  }
  return 0;
}
