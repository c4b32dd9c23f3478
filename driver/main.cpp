// kbc: compiles a knowledge-base source into its compiled base NAME.bz.
#include "driver/driver.h"
#include "system/process_setup.h"

namespace {

// The run's state, in static storage for the whole run: fresh, as a new
// process's static storage is.
constinit KnowledgeBase knowledgeBase;
constinit CompileState compileState;

}  // namespace

int main(int argc, char** argv) {
  ReserveStandardDescriptors();
  InstallSignalHandlers();
  return RunCompiler(knowledgeBase, compileState, argc, argv);
}
