// The inference network of a compiled base, drawn as Graphviz DOT.
#pragma once

#include <string>

/// The network of the base held in the tables (see RecoveredSource):
/// statements as nodes "s1", "s2", ... (their names are not used), each
/// rule as a small node "r1", "r2", ... with an edge from each premise and
/// the context into it and one to the conclusion with the weight, groups as
/// clusters. Plain ASCII, lines ended by LF, as dot expects; the same
/// tables always give the same text.
std::string NetworkDot();
