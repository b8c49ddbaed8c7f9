// Decimal text of a 32-bit integer.
#include "runtime/format_int.h"

int32_t formatInt32(int32_t value, char* text) {
  char digits[int32TextCapacity];
  int32_t count = 0;
  // Widened before negating, because 2147483648, the magnitude of the lowest value, does not fit
  // in int32_t.
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  // Runs at least once, so 0 yields "0".
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  int32_t length = 0;
  if (value < 0)
    text[length++] = '-';
  while (count > 0)
    text[length++] = digits[--count];
  return length;
}
