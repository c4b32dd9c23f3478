// The x86-64 versions of the scans in text/line_scan.h: SSE2, which every
// x86-64 runs, and AVX2, compiled for it by target attributes on its own
// functions, so that the program still runs on a processor without it.
// Only text/line_scan.cpp calls them, and only after asking the processor.
#pragma once

#if defined(__x86_64__) || defined(_M_X64)
#define KBC_SCAN_X86 1

#include <cstddef>

#include "text/line_scan.h"

SettledLines SettleBlankLinesSse2(const char* buffer, std::size_t position, std::size_t filled, LineEnds lineEnds);
SettledLines SettleBlankLinesAvx2(const char* buffer, std::size_t position, std::size_t filled, LineEnds lineEnds);
std::size_t FirstLineEndOrCtrlZSse2(const char* bytes, std::size_t size);
std::size_t FirstLineEndOrCtrlZAvx2(const char* bytes, std::size_t size);

#endif
