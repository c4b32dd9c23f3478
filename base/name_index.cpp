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
constexpr std::size_t kIndexSize = 512;
std::uint8_t nameIndex[kIndexSize];

std::size_t HashOf(const NameText& name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : name.View()) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash & (kIndexSize - 1);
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
