// kbc-show: reads a compiled base and checks it, then prints the source
// recovered from it or its network as Graphviz DOT.
//
//   kbc-show [--check | --dot [--goal GOAL] [--no-legend]] [BASE.bz]
//   (no name, or "-": standard input)
#pragma once

/// Runs kbc-show and returns its exit status: 0, or 1 for a base kbc could
/// not have written, or 64 for a refused command line or a goal the base
/// does not have. A file or console failure ends the process, as in kbc.
int RunShow(int argc, const char* const* argv);
