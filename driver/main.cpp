// kbc: compiles a knowledge-base source into its compiled base NAME.bz.
#include "driver/run.h"
#include "system/process_setup.h"

namespace {

// The run's record, in static storage for the whole run: fresh, as a new
// process's static storage is. Every byte of it starts as zero, so that
// it lies in zero-filled storage (.bss): the pages of a record with other
// initial values are the program file's, each copied when first written,
// which cost the largest base a twentieth of its run (bench/README.md).
// The members whose defaults are not zero start as zero here; a run sets
// each of them before it reads it (BeginRun, StartReading).
constinit CompilerRun run{
    .base = {},
    .state = {},
    .reader = {.fd = 0, .readOperation = {}, .lineEnds = {}, .cut = {}, .nextLf = 0, .nextCr = 0},
    .source = {},
    .sourceFile = 0,
    .sourceIdentity = {},
    .locationFile = {},
    .baseName = {},
    .compiledBasePieces = {},
};

}  // namespace

int main(int argc, char** argv) {
  ReserveStandardDescriptors();
  argv = ArgumentsAsUtf8(argc, argv);
  InstallSignalHandlers();
  return RunCompiler(run, argc, argv);
}
