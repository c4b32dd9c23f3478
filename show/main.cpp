// kbc-show: reads a compiled base back: checks it, recovers its source,
// draws its network.
#include "system/process_setup.h"
#include "show/run_show.h"

int main(int argc, char** argv) {
  ReserveStandardDescriptors();
  argv = ArgumentsAsUtf8(argc, argv);
  InstallSignalHandlers();
  return RunShow(argc, argv);
}
