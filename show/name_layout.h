// What the lines of a source leave room for, statement by statement,
// settled before any readable name is chosen; and from that alone,
// whether any source could name the statements of a base at all.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/knowledge_base.h"

/// The room of one statement's name.
struct NameRoom {
  std::size_t declarationCap = 0;  // the longest name its line NAME<LO,HI>:=TEXT leaves room for (1 where none fits)
  std::size_t groupCap = kNameLength;  // the longest name its group line leaves room for
  bool bare = false;          // declared by its text alone, which is then its name
  bool oneCharacter = false;  // to be named by one of the 36 names of one character
};

/// The room of every statement's name, and the groups whose lines share it.
struct NameLayout {
  std::vector<NameRoom> rooms;                 // [1..statements]
  std::vector<std::vector<int>> plainGroups;   // [1..]: the members of plain group k
  std::vector<std::vector<int>> numericGroups; // [1..]: the members of numeric group -k
  std::set<std::string> bareKeys;              // the names of the bare statements, as kbc compares them
};

/// A name as kbc compares it: spaces dropped, letters upper-cased, the
/// first 10 characters.
std::string NameKey(std::string_view name);

/// The longest name a statement may get unless it is declared bare.
inline std::size_t NameCap(const NameRoom& room) {
  return room.declarationCap < room.groupCap ? room.declarationCap : room.groupCap;
}

/// How a statement declared by its text is named elsewhere: the part of
/// the text that counts.
std::string_view BareName(const Statement& s);

/// The room of each statement in the base held in the tables: which
/// statements are declared bare because nothing else fits, or (where the
/// 36 names of one character would not last) because one character is all
/// else that fits and the group line has room for the text's own name, how the room
/// of each group line is shared out, and which statements get the few
/// names of one character.
NameLayout LayOutNames(const KnowledgeBase& base);

/// Why no source can name the statements of a base as it needs.
enum class NameFaultKind {
  None,
  BareNameTaken,     // a text fits its line only alone, as the name, and that name is another's
  NoShortName,       // a text leaves room for a name of one character, and none is left
  GroupLineTooLong,  // a group's members cannot be listed in one line
};

struct NameFault {
  NameFaultKind kind = NameFaultKind::None;
  int statement = 0;  // the statement without a name, or the last member of the group
};

/// The first statement, in order, whose name does not fit its
/// declaration, then the first group (plain ones first) whose line does
/// not fit, each name as long as its room allows (a name of one character
/// takes two where none of the 36 is left): the fault of any names chosen
/// within the layout's room, so the check and the recovery agree.
NameFault FirstNameFault(const KnowledgeBase& base, const NameLayout& layout);
