#include "system/processor.h"

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)  // glibc 2.33 on
// The header is C's, and clang's C++ has no _Bool, which GCC's takes as
// its bool.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

// glibc asked the processor at start-up and knows what the system lets a
// program use (and what GLIBC_TUNABLES turns off). __builtin_cpu_supports
// would link in libgcc's own queries, run at every start-up, each a trap
// to the hypervisor on a virtual machine: about 0.08 ms a run here, a
// third of what compiling the largest base costs above its floor.
bool ProcessorRunsAvx2() { return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(POPCNT) && CPU_FEATURE_ACTIVE(BMI1); }

#elif defined(__x86_64__)

bool ProcessorRunsAvx2() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
}

#else

bool ProcessorRunsAvx2() { return false; }

#endif
