// kbc: compiles a knowledge-base source into its compiled base NAME.bz.
#include "driver/run.h"
#include "system/process_setup.h"

namespace {

// The run's record, in static storage for the whole run: fresh, as a new
// process's static storage is.
constinit CompilerRun run;

}  // namespace

int main(int argc, char** argv) {
  ReserveStandardDescriptors();
  argv = ArgumentsAsUtf8(argc, argv);
  InstallSignalHandlers();
  return RunCompiler(run, argc, argv);
}
