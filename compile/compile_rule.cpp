// [CONTEXT :] P1 & P2 & P3 & P4 => CONCLUSION [(WEIGHT)]
#include "base/knowledge_base.h"
#include "base/lookups.h"
#include "base/messages.h"
#include "base/reports.h"
#include "compile/line_compilers.h"
#include "text/text_helpers.h"

namespace {

// The rule being compiled and the slot its next premise goes into.
struct RuleInProgress {
  KnowledgeBase& base;
  CompileState& state;
  Rule rule;
  int premisePosition = 1;
};

void AddPremise(RuleInProgress& work, std::string_view text) {
  if (work.state.errorFlag) return;
  if (work.premisePosition > kMaxPremises) {
    ReportError(work.state, MessageId::TooManyPremises, {msg::kTooManyPremises});
    // Still checked, so that a bad character in it is reported too.
    ResolveReference(work.base, work.state, text, NameRole::Premise);
    return;
  }
  StatementRef premise = ResolveReference(work.base, work.state, text, NameRole::Premise);
  if (work.state.errorFlag) return;
  work.rule.premises[work.premisePosition - 1] = premise;
  ++work.premisePosition;
}

// WEIGHT ) ...   (the text after '('). Without a weight the rule weighs
// maxWeight.
void ReadWeight(RuleInProgress& work, std::string_view weightText) {
  std::string_view rest;
  if (!SplitAt(")", weightText, weightText, rest)) {
    ReportError(work.state, MessageId::MissingWeightBracket, {msg::kMissingWeightBracket});
    return;
  }
  bool readable = ParseInteger(weightText, work.rule.weight);
  int limit = work.base.maxWeight;
  if (!readable || work.rule.weight > limit || work.rule.weight < -limit) {
    ReportError(work.state, MessageId::BadWeight, {msg::kBadWeight});
  }
}

// Adds the finished rule to the table and to the chain of rules that
// conclude its conclusion.
void AddRule(RuleInProgress& work) {
  std::uint16_t number = ++work.base.ruleCount;
  work.base.rules[number] = work.rule;
  std::uint8_t conclusion = static_cast<std::uint8_t>(work.rule.conclusion);
  Statement& s = work.base.statements[conclusion];
  ++s.concludingRules;
  std::uint16_t& last = work.state.lastRule[conclusion];
  if (s.firstRule == 0) {
    s.firstRule = static_cast<std::int16_t>(number);
  } else {
    work.base.rules[last].nextRule = static_cast<std::int16_t>(number);
  }
  last = number;
  const CompileObserver& observer = work.state.observer;
  if (observer.ruleAdded != nullptr) observer.ruleAdded(observer.context, number);
}

}  // namespace

void CompileRule(KnowledgeBase& base, CompileState& state, std::string_view premiseText,
                 std::string_view conclusionText) {
  if (base.maxWeight == 0) {
    ReportError(state, MessageId::NoWeightRange, {msg::kNoWeightRange});
    return;
  }
  if (base.ruleCount == kMaxRules) {
    ReportError(state, MessageId::TooManyRules, {msg::kTooManyRules});
    return;
  }
  RuleInProgress work{base, state, Rule{}};

  std::string_view contextText;
  if (SplitAt(":", premiseText, contextText, premiseText)) {
    work.rule.context = ResolveReference(base, state, contextText, NameRole::Context);
  }
  std::string_view item;
  while (SplitAt("&", premiseText, item, premiseText)) AddPremise(work, item);
  AddPremise(work, premiseText);
  if (state.errorFlag) return;

  std::string_view weightText;
  if (SplitAt("(", conclusionText, conclusionText, weightText)) {
    ReadWeight(work, weightText);
  } else {
    work.rule.weight = base.maxWeight;
  }
  // Looked up even after a weight error, so a bad character is reported too.
  std::uint8_t conclusion = FindStatement(base, state, conclusionText, NameRole::Conclusion);
  if (state.errorFlag) return;

  work.rule.conclusion = conclusion;
  AddRule(work);
}
