#include "system/processor.h"

// The compiler's own query of the processor; Windows keeps the AVX
// registers of every thread since Windows 7.
bool ProcessorRunsAvx2() {
#if defined(__x86_64__) || defined(_M_X64)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
#else
  return false;
#endif
}
