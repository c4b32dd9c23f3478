// An index from statement names to statement numbers, so that a lookup
// need not compare a name with every declared one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/knowledge_base.h"

struct NameIndex {
  static constexpr int kBits = 9;  // a power of two well above kMaxStatements
  std::uint8_t slots[std::size_t{1} << kBits]{};  // statement numbers; 0 is empty
};
static_assert(std::size_t{1} << NameIndex::kBits > 2 * kMaxStatements, "the index stays sparse");

/// Adds statement `number` to the index under its name, which the caller
/// has set and which no other statement has.
void IndexStatementName(const KnowledgeBase& base, NameIndex& index, std::uint8_t number);

/// The number of the statement with exactly this name, or 0. Silent.
std::uint8_t StatementNamed(const KnowledgeBase& base, const NameIndex& index, const NameText& name);
