/*
 * Does the out-of-line copy for long texts not filled to capacity.
 */
#include "text/fixed_text.h"

void CopyTextBytes(char* to, const char* from, std::size_t length) { std::memcpy(to, from, length); }
