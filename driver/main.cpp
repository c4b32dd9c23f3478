// kbc: compiles a knowledge-base source into its compiled base NAME.bz.
#include "driver/driver.h"
#include "output/temporary_base.h"
#include "system/process_setup.h"

int main(int argc, char** argv) {
  ReserveStandardDescriptors();
  InstallSignalHandlers(RemoveTemporaryBase);
  return RunCompiler(argc, argv);
}
