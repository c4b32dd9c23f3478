// What the processor runs, as the system lets a program use it.
#pragma once

/// Whether the processor runs AVX2 with POPCNT and BMI1 and the system
/// keeps its registers (the reader's fastest scan, text/line_scan.h).
/// Only an x86-64 ever does.
bool ProcessorRunsAvx2();
