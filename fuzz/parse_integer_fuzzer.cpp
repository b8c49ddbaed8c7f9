// Fuzz target: the text-to-integer conversion of list-directed input,
// checked on every text against a second, deliberately plain reading of
// the same rules (sign, decimal digits, Ctrl-Z, radix forms, overflow).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console_io/list_input.h"
#include "fuzz_support.h"

namespace {

constexpr char controlZ = 26;
constexpr uint64_t int32Max = 2147483647u;
constexpr uint64_t uint32Max = 4294967295u;

IntegerParse fails(IntegerParseStatus status) { return {status, 0}; }

int digitOf(unsigned char c) {
  static const std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  if (c >= 'A' && c <= 'Z')
    c = static_cast<unsigned char>(c - 'A' + 'a');
  size_t at = digits.find(static_cast<char>(c));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int32_t withSign(uint64_t magnitude, bool negative) {
  uint32_t bits = static_cast<uint32_t>(magnitude);
  return static_cast<int32_t>(negative ? ~bits + 1u : bits);
}

// The digits after "radix#", to the end of the text: there a Ctrl-Z is an
// ordinary, and so invalid, byte.
IntegerParse expectedRadixPart(std::string_view digits, uint64_t radix, bool negative) {
  uint64_t limit = radix == 10 ? int32Max : uint32Max;
  uint64_t value = 0;
  for (char c : digits) {
    if (c == '#')
      return fails(IntegerParseStatus::multipleRadix);
    int digit = digitOf(static_cast<unsigned char>(c));
    if (digit < 0 || static_cast<uint64_t>(digit) >= radix)
      return fails(IntegerParseStatus::invalid);
    value = value * radix + static_cast<uint64_t>(digit);
    if (value > limit)
      return fails(IntegerParseStatus::overflow);
  }
  return {IntegerParseStatus::ok, withSign(value, negative)};
}

IntegerParse expectedParse(std::string_view text) {
  if (text == "-2147483648")
    return {IntegerParseStatus::ok, INT32_MIN};
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  uint64_t value = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == controlZ)
      break;
    if (c == '#') {
      uint64_t radix = value == 0 ? 16 : value;
      if (radix == 1 || radix > 36)
        return fails(IntegerParseStatus::illegalRadix);
      return expectedRadixPart(text.substr(i + 1), radix, negative);
    }
    if (c < '0' || c > '9')
      return fails(IntegerParseStatus::invalid);
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > int32Max)
      return fails(IntegerParseStatus::overflow);
  }
  return {IntegerParseStatus::ok, withSign(value, negative)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The conversion sees a zero-terminated text, so a zero byte in the input
  // ends it there.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string_view seen(text.c_str());

  IntegerParse got = parseInteger(text.c_str());
  IntegerParse expected = expectedParse(seen);
  fuzzRequire(got.status == expected.status, "the conversion's status differs from the rules");
  if (got.status == IntegerParseStatus::ok)
    fuzzRequire(got.value == expected.value, "the converted value differs from the rules");
  return 0;
}
