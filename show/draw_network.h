// The inference network of a compiled base, drawn as Graphviz DOT.
#pragma once

#include <string>

#include "base/knowledge_base.h"

/// What to draw of the network.
struct Drawing {
  int goal = 0;        // the one statement drawn with all that leads to it; 0 for the whole network
  bool legend = true;  // a key to the styles beside the network
};

/// The network of `base` (see RecoveredSource):
/// statements as nodes "s1", "s2", ... (their names are not used), each
/// rule as a small node "r1", "r2", ... with an edge from each premise and
/// the context into it and one to the conclusion with the weight, groups as
/// clusters. Plain ASCII, lines ended by LF, as dot expects; the same
/// tables always give the same text.
std::string NetworkDot(const KnowledgeBase& base, const Drawing& drawing = {});
