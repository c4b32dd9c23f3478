// A source compiled in memory for a program beside kbc (kbc-show draws
// it): compiled as kbc compiles it, its error written as kbc writes it,
// and no compiled base written. What it hands over is the model and the
// names as the source writes them, nothing of compiling's bookkeeping:
// this header includes the model alone
// (kbc_structure.show_sees_the_model_alone checks it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/knowledge_base.h"

/// Compiles `bytes`, the source that the command line names `name` ("" or
/// "-": standard input), into `base`, as kbc compiles that source, and
/// returns kbc's exit status: 1 after an error, which is written exactly as
/// kbc writes it, with the warnings before it (standard output and standard
/// error); 0 when the source
/// compiles, its warnings then located on standard error alone, and
/// `writtenNames` holds each statement's name as its declaration writes it
/// (inner spaces kept), by its number ([0] empty).
int CompileSourceInMemory(std::string_view name, std::string_view bytes, KnowledgeBase& base,
                          std::vector<std::string>& writtenNames);
