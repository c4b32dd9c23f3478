// kbc-show: reads a compiled base and checks it, then prints the source
// recovered from it or its network as Graphviz DOT.
//
//   kbc-show [--check | --dot] [BASE.bz]     (no name, or "-": standard input)
#pragma once

/// Runs kbc-show and returns its exit status: 0, or 1 for a base kbc could
/// not have written. A file or console failure ends the process, as in kbc.
int RunShow(int argc, const char* const* argv);
