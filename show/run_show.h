// kbc-show: reads a compiled base and checks it, then prints the source
// recovered from it or its network as Graphviz DOT; or compiles a source
// as kbc does, then checks it or draws its network with its names.
//
//   kbc-show [--check | --dot [--goal GOAL] [--no-legend] [--encoding NAME]] [BASE.bz | SOURCE]
//   (no name, or "-": standard input)
#pragma once

/// Runs kbc-show and returns its exit status: 0, or 1 for a base kbc could
/// not have written or a source with an error, or 64 for a refused command
/// line, a goal the base does not have, an encoding the system does not
/// know or a source to be recovered. A file or console failure ends the
/// process, as in kbc.
int RunShow(int argc, const char* const* argv);
