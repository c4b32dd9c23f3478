// [CONTEXT :] P1 & P2 & P3 & P4 => CONCLUSION [(WEIGHT)]
#include "base/messages.h"
#include "base/tables.h"
#include "compile/line_compilers.h"
#include "text/text_helpers.h"

namespace {

// The rule being compiled and the slot its next premise goes into.
struct RuleInProgress {
  Rule& rule;
  int premisePosition;
};

void AddPremise(RuleInProgress& work, std::string_view text) {
  if (compileState.errorFlag) return;
  if (work.premisePosition > kMaxPremises) {
    ReportError({msg::kTooManyPremises});
    // Still checked, so that a bad character in it is reported too.
    ResolveReference(text);
    return;
  }
  StatementRef premise = ResolveReference(text);
  if (compileState.errorFlag) return;
  work.rule.premises[work.premisePosition - 1] = premise;
  ++work.premisePosition;
}

// WEIGHT ) ...   (the text after '('). Without a weight the rule weighs
// maxWeight.
void ReadWeight(std::string_view weightText, Rule& rule) {
  std::string_view rest;
  if (!SplitAt(")", weightText, weightText, rest)) {
    ReportError({msg::kMissingWeightBracket});
    return;
  }
  bool readable = ParseInteger(weightText, rule.weight);
  int limit = compileState.maxWeight;
  if (!readable || rule.weight > limit || rule.weight < -limit) ReportError({msg::kBadWeight});
}

// Appends rule `number` to the chain of rules that conclude `conclusion`.
void ChainRule(std::uint16_t number, std::uint8_t conclusion) {
  Statement& s = statementTable[conclusion];
  ++s.concludingRules;
  if (s.firstRule == 0) {
    s.firstRule = static_cast<std::int16_t>(number);
  } else {
    ruleTable[s.lastRule].nextRule = static_cast<std::int16_t>(number);
  }
  s.lastRule = number;
  ruleTable[number].nextRule = 0;
}

}  // namespace

void CompileRule(std::string_view premiseText, std::string_view conclusionText) {
  if (compileState.maxWeight == 0) {
    ReportError({msg::kNoWeightRange});
    return;
  }
  // The slot stays counted even when refused: compiling ends anyway.
  ++compileState.ruleCount;
  if (compileState.ruleCount > kMaxRules) {
    ReportError({msg::kTooManyRules});
    return;
  }
  Rule& rule = ruleTable[compileState.ruleCount];

  std::string_view contextText;
  rule.context = SplitAt(":", premiseText, contextText, premiseText) ? ResolveReference(contextText) : 0;

  for (StatementRef& premise : rule.premises) premise = 0;
  RuleInProgress work{rule, 1};
  std::string_view item;
  while (SplitAt("&", premiseText, item, premiseText)) AddPremise(work, item);
  AddPremise(work, premiseText);
  if (compileState.errorFlag) return;

  std::string_view weightText;
  if (SplitAt("(", conclusionText, conclusionText, weightText)) {
    ReadWeight(weightText, rule);
  } else {
    rule.weight = compileState.maxWeight;
  }
  // Looked up even after a weight error, so a bad character is reported too.
  std::uint8_t conclusion = FindStatement(conclusionText);
  if (compileState.errorFlag) return;

  rule.conclusion = conclusion;
  ChainRule(compileState.ruleCount, conclusion);
}
