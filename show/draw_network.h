// The inference network of a compiled base, drawn as Graphviz DOT.
#pragma once

#include <string>
#include <vector>

#include "base/knowledge_base.h"

/// What to draw of the network.
struct Drawing {
  int goal = 0;        // the one statement drawn with all that leads to it; 0 for the whole network
  bool legend = true;  // a key to the styles beside the network
  /// The statements' names as a source writes them, by number ([0]
  /// unused); empty for a compiled base, whose statements are drawn by
  /// their numbers.
  std::vector<std::string> names{};
  /// The statements' texts as drawn, by number ([0] unused), when they are
  /// not the base's own bytes (decoded from another encoding); else empty.
  std::vector<std::string> texts{};
  /// The texts are UTF-8: drawn in their own letters, with the graph's
  /// charset saying so; else every byte of a text beyond ASCII is shown
  /// as \xNN.
  bool utf8 = false;
};

/// The network of `base` (see RecoveredSource):
/// statements as nodes "s1", "s2", ..., labelled by their numbers, or by
/// their names where `drawing` gives them, each rule as a small node "r1",
/// "r2", ... with an edge from each premise and the context into it and
/// one to the conclusion with the weight, groups as clusters. Lines ended
/// by LF, as dot expects; plain ASCII unless the texts are UTF-8; the same
/// tables always give the same text.
std::string NetworkDot(const KnowledgeBase& base, const Drawing& drawing = {});
