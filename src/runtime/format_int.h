// Decimal text of a 32-bit integer, shared by list-directed output and the
// numbers in error reports.
#pragma once

#include <cstdint>

// The longest decimal text of a 32-bit integer, "-2147483648".
constexpr int32_t int32TextCapacity = 11;

// The shortest decimal text of `value` (no terminator) in `text`, which
// has room for int32TextCapacity bytes; returns its length.
int32_t formatInt32(int32_t value, char* text);
