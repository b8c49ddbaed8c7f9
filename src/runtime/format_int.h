// Decimal text of a 32-bit integer, shared by list-directed output and the
// numbers in error reports.
#pragma once

#include <cstdint>

// The shortest decimal text of `value` (no terminator); returns its length
// (1 to 11).
int32_t formatInt32(int32_t value, char* text);
