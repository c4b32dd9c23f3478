// ( M1, M2, ..., Mk )   with anything before the '(' and after the ')'
#include "base/messages.h"
#include "base/tables.h"
#include "compile/line_compilers.h"
#include "text/console.h"
#include "text/text_helpers.h"

namespace {

// The group that the line makes; its number is handed out by the first
// member, from the series that member's kind belongs to.
struct GroupInProgress {
  std::int16_t number = 0;
};

std::int16_t NewGroupNumber(const Statement& firstMember) {
  if (IsNumeric(firstMember)) return --compileState.lastNumericGroup;
  return ++compileState.lastPlainGroup;
}

void AddGroupMember(GroupInProgress& group, std::string_view item) {
  std::uint8_t found = FindStatement(item);
  if (compileState.errorFlag) return;
  Statement& member = statementTable[found];
  if (group.number == 0) group.number = NewGroupNumber(member);

  if ((group.number < 0) != IsNumeric(member)) {
    ReportError({msg::kMixedGroupFirst});
    ReportError({msg::kMixedGroupSecond});
    return;
  }
  if (member.group != 0) {
    // The member is shown exactly as written in the line, spaces and all.
    WriteMessageLine(kWarningKind, compileState.lineNumber,
                     {msg::kWarningPrefix, msg::kStatementPrefix, item, msg::kMovedSuffix});
  }
  member.group = group.number;
}

}  // namespace

void DefineGroup(std::string_view memberText) {
  std::string_view rest;
  if (!SplitAt(")", memberText, memberText, rest)) {
    ReportError({msg::kMissingGroupBracket});
    return;
  }
  GroupInProgress group;
  // Every member is passed on, even after an error: later members are
  // still checked for bad characters.
  std::string_view item;
  while (SplitAt(",", memberText, item, memberText)) AddGroupMember(group, item);
  AddGroupMember(group, memberText);
}
