// The index from statement names to statement numbers. Names in the table
// are unique (a second declaration of a name is refused), so the index
// finds exactly the statement that a scan of the table in order would.
// It pays: with a scan, the largest base takes twice the instructions
// (3.7 million against 1.8) and a sixth more time (bench/README.md).
#include "base/name_index.h"

void IndexStatementName(const KnowledgeBase& base, NameIndex& index, std::uint8_t number) {
  std::size_t at = NameIndexSlotOf(base.statements[number].name);
  while (index.slots[at] != 0) at = NextNameIndexSlot(at);
  index.slots[at] = number;
}
