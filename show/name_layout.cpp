// Every line has to stay within the 255 characters kbc reads of it, and
// that decides how long a name may be: a long text leaves little room
// beside it (a text of 252 characters only one character), and a group
// line has to list all of its members. One-character names are few (36),
// so they go only where nothing longer fits, and not to a text that can
// be its own name where its line has room for it. All of that is settled here
// from the texts, the intervals and the groups; which name a statement
// then gets within its room is the recovery's choice (show/name_plan.cpp)
// and cannot change whether a base is possible.
#include "show/name_layout.h"

#include <algorithm>
#include <cstdlib>

#include "show/declaration_line.h"
#include "text/name_key.h"

namespace {

constexpr std::string_view kOneCharacterNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

NameRoom& RoomOf(NameLayout& layout, int number) { return layout.rooms[static_cast<std::size_t>(number)]; }

void CollectGroups(const KnowledgeBase& base, NameLayout& layout) {
  layout.plainGroups.assign(1, {});
  layout.numericGroups.assign(1, {});
  for (int i = 1; i <= base.statementCount; ++i) {
    int group = base.statements[i].group;
    std::vector<std::vector<int>>& series = group > 0 ? layout.plainGroups : layout.numericGroups;
    std::size_t index = static_cast<std::size_t>(std::abs(group));
    if (index == 0) continue;
    if (series.size() <= index) series.resize(index + 1);
    series[index].push_back(i);
  }
}

// Declared bare, a statement is named by the part of its text that counts;
// that has to be free and fit its group line.
bool FitsBare(const KnowledgeBase& base, const NameLayout& layout, int number) {
  const Statement& s = base.statements[number];
  const NameRoom& room = layout.rooms[static_cast<std::size_t>(number)];
  return !room.bare && CanBeBare(s) && BareName(s).size() <= room.groupCap && layout.bareKeys.count(NameKey(BareName(s))) == 0;
}

void DeclareBare(const KnowledgeBase& base, NameLayout& layout, int number) {
  RoomOf(layout, number).bare = true;
  layout.bareKeys.insert(NameKey(BareName(base.statements[number])));
}

// A text too long to stand after ":=" even beside a name of one character
// (253 characters or more, fewer beside an interval) was declared by
// itself, as a name: it keeps that name before any other is handed out.
void DeclareBareWhereNothingElseFits(const KnowledgeBase& base, NameLayout& layout) {
  for (int i = 1; i <= base.statementCount; ++i) {
    NameRoom& room = RoomOf(layout, i);
    room.declarationCap = LongestDeclaredName(base.statements[i]);
    if (room.declarationCap == 0 && FitsBare(base, layout, i)) DeclareBare(base, layout, i);
    // A base kbc could not have written still gets a name, if too long.
    if (room.declarationCap == 0) room.declarationCap = 1;
  }
}

// The least a group line takes: its brackets and commas, the names of its
// members declared bare, and of every other member two characters where
// its declaration leaves room for them, else one.
long LeastGroupLine(const KnowledgeBase& base, const NameLayout& layout, const std::vector<int>& members) {
  long length = static_cast<long>(members.size()) + 1;
  for (int member : members) {
    const NameRoom& room = layout.rooms[static_cast<std::size_t>(member)];
    if (room.bare) {
      length += static_cast<long>(BareName(base.statements[member]).size());
    } else {
      length += room.declarationCap >= 2 ? 2 : 1;
    }
  }
  return length;
}

// What a group line has to spare beyond its least, and what its members
// that could stand bare instead of taking one of the 36 would take of it.
struct SpareRoom {
  long spare = 0;
  long wanted = 0;
};

// A statement whose declaration leaves room for a name of one character
// only and that could be declared bare instead.
bool MayStandBareForOneCharacter(const KnowledgeBase& base, const NameLayout& layout, int number) {
  return layout.rooms[static_cast<std::size_t>(number)].declarationCap == 1 && FitsBare(base, layout, number);
}

// The room of each group line of a series ([1..]).
std::vector<SpareRoom> SpareOfGroupLines(const KnowledgeBase& base, const NameLayout& layout,
                                         const std::vector<std::vector<int>>& groups) {
  std::vector<SpareRoom> lines(groups.size());
  for (std::size_t k = 1; k < groups.size(); ++k) {
    lines[k].spare = static_cast<long>(kLineLength) - LeastGroupLine(base, layout, groups[k]);
    for (int member : groups[k]) {
      if (!MayStandBareForOneCharacter(base, layout, member)) continue;
      lines[k].wanted += static_cast<long>(BareName(base.statements[member]).size()) - 1;
    }
  }
  return lines;
}

// A text whose declaration leaves room for a name of one character only
// (252 characters, fewer beside an interval) and that is a name may be
// named either way: by one of the 36 names of one character, which costs
// one of them and one character of its group line, or by itself, declared
// bare, which costs the 10 characters of its name in that line and none of
// the 36. Where the 36 do not last (LayOutNames), it stands bare, before
// they are handed out, whenever its name is free and its group line has
// the 9 characters more to spare with every other member at its least:
// then it spares one of the 36 and shortens no other name to one
// character. With less to spare, each character more would cost another
// member its second character, and so one of the 36 each: a name of one
// character for itself is then the least it can cost.
//
// Two such texts alike in their first 10 characters share one name, so
// the order counts: first those in no group (their names cost no line),
// then those whose group line has room for all such texts of the group
// (theirs take no room another text of the line could have), then the
// rest in order. A name taken in the first two turns could only have
// spared one of the 36 elsewhere too, so nothing is lost by it. What this
// order does not see: texts alike in two groups that are both short of
// room, where which of them takes the name decides whether the other
// line's room goes to another text.
void DeclareBareWhereOneCharacterWouldDo(const KnowledgeBase& base, NameLayout& layout) {
  std::vector<SpareRoom> plainLines = SpareOfGroupLines(base, layout, layout.plainGroups);
  std::vector<SpareRoom> numericLines = SpareOfGroupLines(base, layout, layout.numericGroups);
  auto lineOf = [&](const Statement& s) -> SpareRoom& {
    std::size_t number = static_cast<std::size_t>(std::abs(s.group));
    return s.group > 0 ? plainLines[number] : numericLines[number];
  };
  enum Turn { NoLine, RoomForAll, ShortOfRoom };
  auto turnOf = [&](const Statement& s) {
    if (s.group == 0) return NoLine;
    const SpareRoom& line = lineOf(s);
    return line.wanted <= line.spare ? RoomForAll : ShortOfRoom;
  };
  std::vector<Turn> turns(static_cast<std::size_t>(base.statementCount) + 1, NoLine);
  for (int i = 1; i <= base.statementCount; ++i) turns[static_cast<std::size_t>(i)] = turnOf(base.statements[i]);
  for (Turn turn : {NoLine, RoomForAll, ShortOfRoom}) {
    for (int i = 1; i <= base.statementCount; ++i) {
      const Statement& s = base.statements[i];
      if (turns[static_cast<std::size_t>(i)] != turn || !MayStandBareForOneCharacter(base, layout, i)) continue;
      long cost = static_cast<long>(BareName(s).size()) - 1;
      if (turn != NoLine) {
        SpareRoom& line = lineOf(s);
        if (line.spare < cost) continue;
        line.spare -= cost;
      }
      DeclareBare(base, layout, i);
    }
  }
}

// Shares out the room of one group line, (A,B,C), among its members, as
// evenly as their declarations allow: two characters at least to each
// where that fits, one where it does not. Room left over then lets a
// member be declared bare, if its text is a name.
void ShareGroupLine(const KnowledgeBase& base, NameLayout& layout, const std::vector<int>& members) {
  long room = static_cast<long>(kLineLength) - static_cast<long>(members.size()) - 1;  // the brackets and commas
  std::vector<int> unnamed;
  for (int member : members) {
    if (RoomOf(layout, member).bare) {
      room -= static_cast<long>(BareName(base.statements[member]).size());
    } else {
      unnamed.push_back(member);
    }
  }
  long shortBy = -room;
  for (int member : unnamed) shortBy += RoomOf(layout, member).declarationCap >= 2 ? 2 : 1;
  for (int member : unnamed) {
    NameRoom& name = RoomOf(layout, member);
    if (shortBy <= 0) break;
    if (name.declarationCap < 2) continue;
    name.groupCap = 1;
    --shortBy;
  }

  // Those with the least room of their own first, so that what they leave
  // goes to the others.
  std::stable_sort(unnamed.begin(), unnamed.end(),
                   [&layout](int a, int b) { return NameCap(RoomOf(layout, a)) < NameCap(RoomOf(layout, b)); });
  for (std::size_t k = 0; k < unnamed.size(); ++k) {
    NameRoom& name = RoomOf(layout, unnamed[k]);
    long share = room / static_cast<long>(unnamed.size() - k);
    name.groupCap = static_cast<std::size_t>(std::clamp<long>(share, 1, static_cast<long>(NameCap(name))));
    room -= static_cast<long>(name.groupCap);
  }
  std::sort(unnamed.begin(), unnamed.end());
  for (int member : unnamed) {
    NameRoom& name = RoomOf(layout, member);
    const Statement& s = base.statements[member];
    if (!CanBeBare(s)) continue;
    long more = static_cast<long>(BareName(s).size()) - static_cast<long>(name.groupCap);
    if (more <= 0 || more > room) continue;
    name.groupCap = BareName(s).size();
    room -= more;
  }
}

void ShareGroupLines(const KnowledgeBase& base, NameLayout& layout) {
  for (const std::vector<int>& members : layout.plainGroups) ShareGroupLine(base, layout, members);
  for (const std::vector<int>& members : layout.numericGroups) ShareGroupLine(base, layout, members);
}

// The statements that only a one-character name fits, before any other
// takes one: declared bare where they can be, else given one of the 36
// in order, as long as any is left.
void GiveOneCharacterRoom(const KnowledgeBase& base, NameLayout& layout) {
  for (int i = 1; i <= base.statementCount; ++i) {
    if (NameCap(RoomOf(layout, i)) == 1 && FitsBare(base, layout, i)) DeclareBare(base, layout, i);
  }
  long left = std::count_if(kOneCharacterNames.begin(), kOneCharacterNames.end(),
                            [&layout](char c) { return layout.bareKeys.count(std::string(1, c)) == 0; });
  for (int i = 1; i <= base.statementCount && left > 0; ++i) {
    NameRoom& room = RoomOf(layout, i);
    if (room.bare || NameCap(room) != 1) continue;
    room.oneCharacter = true;
    --left;
  }
}

// The length of a name within its room at the most: a name of one
// character where there is room for no more takes two when none of the
// 36 is left for it.
std::size_t LongestNameInRoom(const KnowledgeBase& base, const NameRoom& room, int number) {
  if (room.bare) return BareName(base.statements[number]).size();
  if (room.oneCharacter) return 1;
  return std::max<std::size_t>(NameCap(room), 2);
}

}  // namespace

std::string NameKey(std::string_view name) {
  NameText key;
  NameKeyOf(name, key);
  return std::string(key.View());
}

std::string_view BareName(const Statement& s) { return s.text.View().substr(0, kNameLength); }

namespace {

NameLayout LayOutNamesWith(const KnowledgeBase& base, bool bareBeforeOneCharacter) {
  NameLayout layout;
  layout.rooms.assign(static_cast<std::size_t>(base.statementCount) + 1, {});
  CollectGroups(base, layout);
  DeclareBareWhereNothingElseFits(base, layout);
  if (bareBeforeOneCharacter) DeclareBareWhereOneCharacterWouldDo(base, layout);
  ShareGroupLines(base, layout);
  GiveOneCharacterRoom(base, layout);
  return layout;
}

}  // namespace

// A text that could be its own name but leaves room for a name of one
// character takes one of the 36 while they last, so that its group line
// keeps the room for the readable names of the others; only a base for
// which the 36 do not last lays its names out with such texts standing
// bare wherever their lines have room for them. Where neither way fits,
// the fault is the one the first way finds.
NameLayout LayOutNames(const KnowledgeBase& base) {
  NameLayout layout = LayOutNamesWith(base, false);
  if (FirstNameFault(base, layout).kind == NameFaultKind::None) return layout;
  NameLayout bare = LayOutNamesWith(base, true);
  return FirstNameFault(base, bare).kind == NameFaultKind::None ? bare : layout;
}

NameFault FirstNameFault(const KnowledgeBase& base, const NameLayout& layout) {
  for (int i = 1; i <= base.statementCount; ++i) {
    const NameRoom& room = layout.rooms[static_cast<std::size_t>(i)];
    std::size_t fits = LongestDeclaredName(base.statements[i]);
    if (room.bare || LongestNameInRoom(base, room, i) <= fits) continue;
    return {fits == 0 ? NameFaultKind::BareNameTaken : NameFaultKind::NoShortName, i};
  }
  for (const std::vector<std::vector<int>>* series : {&layout.plainGroups, &layout.numericGroups}) {
    for (const std::vector<int>& members : *series) {
      std::size_t length = members.size() + 1;  // the brackets and the commas
      for (int member : members) length += LongestNameInRoom(base, layout.rooms[static_cast<std::size_t>(member)], member);
      if (!members.empty() && length > kLineLength) return {NameFaultKind::GroupLineTooLong, members.back()};
    }
  }
  return {};
}
