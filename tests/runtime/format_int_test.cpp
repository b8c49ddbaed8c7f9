// The decimal text of a 32-bit integer.
#include "runtime/format_int.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Formats zero, small values of both signs and the two ends of the int32_t range, comparing each
// result as text.
TEST(FormatInt32, ShortestDecimalText) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {-6, "-6"},
               {2004, "2004"},
               {-2147483647 - 1, "-2147483648"},
               {2147483647, "2147483647"}};
  for (const Case& c : cases) {
    char text[int32TextCapacity];
    int32_t length = formatInt32(c.value, text);
    // The returned length bounds the string, so no terminating zero is needed.
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), c.text);
  }
}

}  // namespace
