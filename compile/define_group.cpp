// ( M1, M2, ..., Mk )   with anything before the '(' and after the ')'
#include "base/knowledge_base.h"
#include "base/lookups.h"
#include "base/messages.h"
#include "base/reports.h"
#include "compile/line_compilers.h"
#include "text/text_helpers.h"

namespace {

// The group that the line makes; its number is handed out by the first
// member, from the series that member's kind belongs to.
struct GroupInProgress {
  KnowledgeBase& base;
  CompileState& state;
  std::int16_t number = 0;
};

std::int16_t NewGroupNumber(CompileState& state, const Statement& firstMember) {
  std::int16_t number = IsNumeric(firstMember) ? --state.lastNumericGroup : ++state.lastPlainGroup;
  const CompileObserver& observer = state.observer;
  if (observer.groupAdded != nullptr) observer.groupAdded(observer.context, number);
  return number;
}

void AddGroupMember(GroupInProgress& group, std::string_view item) {
  std::uint8_t found = FindStatement(group.base, group.state, item, NameRole::Member);
  if (group.state.errorFlag) return;
  Statement& member = group.base.statements[found];
  if (group.number == 0) group.number = NewGroupNumber(group.state, member);

  if ((group.number < 0) != IsNumeric(member)) {
    ReportError(group.state, MessageId::MixedGroupFirst, {msg::kMixedGroupFirst});
    ReportError(group.state, MessageId::MixedGroupSecond, {msg::kMixedGroupSecond});
    return;
  }
  if (member.group != 0) {
    // The member is shown exactly as written in the line, spaces and all.
    ReportWarning(group.state, MessageId::StatementMoved, group.state.lineNumber, 0,
                  {msg::kWarningPrefix, msg::kStatementPrefix, item, msg::kMovedSuffix});
  }
  member.group = group.number;
}

}  // namespace

void DefineGroup(KnowledgeBase& base, CompileState& state, std::string_view memberText) {
  std::string_view rest;
  if (!SplitAt(")", memberText, memberText, rest)) {
    ReportError(state, MessageId::MissingGroupBracket, {msg::kMissingGroupBracket});
    return;
  }
  GroupInProgress group{base, state};
  // Every member is passed on, even after an error: later members are
  // still checked for bad characters.
  std::string_view item;
  while (SplitAt(",", memberText, item, memberText)) AddGroupMember(group, item);
  AddGroupMember(group, memberText);
}
