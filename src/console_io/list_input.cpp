// List-directed input values.
#include "console_io/list_input.h"

#include <array>
#include <cstring>

#include "console_io/console_input.h"
#include "runtime/raise.h"

namespace {

int32_t digitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'Z')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 10;
  return -1;
}

IntegerParse failed(IntegerParseStatus status) { return {status, 0}; }

// The error a text that is no integer is reported as.
CatalogueIndex conversionError(IntegerParseStatus status) {
  switch (status) {
    case IntegerParseStatus::overflow:
      return integerOverflowOnInput;
    case IntegerParseStatus::multipleRadix:
      return multipleRadixSpecifiers;
    case IntegerParseStatus::illegalRadix:
      return illegalRadixSpecifier;
    case IntegerParseStatus::ok:
    case IntegerParseStatus::invalid:
      break;
  }
  return invalidInteger;
}

// The digits after "radix#": any radix but 10 fills all 32 bits unsigned,
// so 16#FFFFFFFF reads as -1.
IntegerParse parseRadixPart(const char* text, int64_t radix, bool negative) {
  const int64_t limit = radix == 10 ? 2147483647LL : 4294967295LL;
  int64_t value = 0;
  for (; *text != '\0'; ++text) {
    if (*text == '#')
      return failed(IntegerParseStatus::multipleRadix);
    int32_t digit = digitValue(*text);
    if (digit < 0 || digit >= radix)
      return failed(IntegerParseStatus::invalid);
    value = value * radix + digit;
    if (value > limit)
      return failed(IntegerParseStatus::overflow);
  }
  uint32_t bits = static_cast<uint32_t>(value);
  if (negative)
    bits = 0u - bits;
  return {IntegerParseStatus::ok, static_cast<int32_t>(bits)};
}

// What a byte means to the scanning of an unquoted value.  Which of these
// end or shape the value depends on where in the value the byte stands;
// every other byte is ordinary and is part of the value.
enum class ByteClass : uint8_t { ordinary, blank, lineEnd, quote, open, close, star, comma, slash };

constexpr std::array<ByteClass, 256> byteClasses = [] {
  std::array<ByteClass, 256> classes{};
  classes[' '] = classes['\t'] = ByteClass::blank;
  classes['\r'] = classes['\n'] = ByteClass::lineEnd;
  classes['\''] = classes['"'] = ByteClass::quote;
  classes['('] = ByteClass::open;
  classes[')'] = ByteClass::close;
  classes['*'] = ByteClass::star;
  classes[','] = ByteClass::comma;
  classes['/'] = ByteClass::slash;
  return classes;
}();

ByteClass classOf(char c) { return byteClasses[static_cast<unsigned char>(c)]; }

class ValueScanner {
 public:
  ValueScanner(ConsoleLayer& io, Unit& unit, ListInputState& state)
      : io_(io), unit_(unit), st_(state) {}

  void scan(StatementItem& item);

 private:
  bool dispatchPlain(char c);
  void storeQuoted(char c, StatementItem& item);
  void appendValueChar(char c);
  void appendOrdinaryRun();
  void assign(StatementItem& item);
  void startRepeat();
  int32_t convertValue();

  ConsoleLayer& io_;
  Unit& unit_;
  ListInputState& st_;
};

char* elementBytes(StatementItem& item) {
  return item.type == ItemType::text ? item.text : reinterpret_cast<char*>(item.integer);
}

int32_t elementLength(const StatementItem& item) {
  return item.type == ItemType::text ? item.length : integerItemLength;
}

void ValueScanner::scan(StatementItem& item) {
  if (st_.repeatLeft > 0) {
    --st_.repeatLeft;
    assign(item);
    return;
  }
  st_.valueMetLineEnd = false;
  st_.valueCut = false;
  st_.valueLength = 0;
  st_.valueKind = ValueKind::plain;
  for (;;) {
    char c = nextRecordChar(io_, unit_);
    if (classOf(c) == ByteClass::lineEnd) {
      unit_.record.unread();
      finishInputRecord(io_, unit_);
      if (st_.valueKind == ValueKind::quoted) {
        // The value goes on in the next record, whose first byte is dropped.
        nextRecordChar(io_, unit_);
        continue;
      }
      c = ' ';
      if (st_.valueLength > 0)
        st_.valueMetLineEnd = true;
    }
    if (st_.valueKind == ValueKind::quoted) {
      if (c == st_.quoteChar) {
        char d = nextRecordChar(io_, unit_);
        if (d != st_.quoteChar) {
          if (d == '\n')
            unit_.record.unread();
          st_.lastSeparator = d;
          break;
        }
      }
      storeQuoted(c, item);
      continue;
    }
    if (dispatchPlain(c))
      break;
  }
  assign(item);
}

// Handles one byte of an unquoted value; returns true when the value ends.
bool ValueScanner::dispatchPlain(char c) {
  bool parenthesised = st_.valueKind == ValueKind::parenthesised;
  switch (classOf(c)) {
    case ByteClass::blank:
      if ((st_.valueLength == 0 && st_.repeatLeft == 0) || parenthesised)
        return false;
      st_.lastSeparator = ' ';
      return true;
    case ByteClass::open:
      if (st_.valueLength > 0)
        break;
      st_.valueKind = ValueKind::parenthesised;
      return false;
    case ByteClass::close:
      if (!parenthesised)
        break;
      st_.lastSeparator = ' ';
      return true;
    case ByteClass::quote:
      if (st_.valueLength > 0)
        break;
      st_.valueKind = ValueKind::quoted;
      st_.quoteChar = c;
      return false;
    case ByteClass::star:
      startRepeat();
      return false;
    case ByteClass::comma:
      if (st_.valueLength == 0 && st_.lastSeparator == ' ' && st_.repeatLeft == 0) {
        st_.lastSeparator = ',';  // joins the blanks or line end before it
        return false;
      }
      if (parenthesised)
        break;
      st_.lastSeparator = ',';
      return true;
    case ByteClass::slash:
      st_.lastSeparator = '/';
      return true;
    case ByteClass::lineEnd:  // the caller has made a line end a blank
    case ByteClass::ordinary:
      break;
  }
  appendValueChar(c);
  if (!parenthesised)
    appendOrdinaryRun();
  return false;
}

// The rest of a run of ordinary bytes, taken straight from the record
// buffer: inside an unquoted value only the bytes that end it, or make it a
// repeat count, need a look of their own, so a long value costs a table
// lookup a byte.
void ValueScanner::appendOrdinaryRun() {
  const char* from = unit_.record.rest();
  int32_t left = unit_.record.left();
  int32_t run = 0;
  while (run < left && classOf(from[run]) == ByteClass::ordinary)
    ++run;
  unit_.record.advance(run);
  int32_t room = valueTextSize - 1 - st_.valueLength;
  int32_t kept = run < room ? run : room;
  if (kept > 0) {
    std::memcpy(st_.valueText + st_.valueLength, from, static_cast<size_t>(kept));
    st_.valueLength += kept;
  }
  if (run > kept)
    st_.valueCut = true;
}

void ValueScanner::startRepeat() {
  if (st_.repeatLeft > 0)
    raiseRuntimeError(io_.process(), multipleRepeatField, io_.currentKind());
  int32_t count = convertValue();
  if (count < 1)
    raiseRuntimeError(io_.process(), positiveIntegerExpected, io_.currentKind());
  st_.repeatLeft = count - 1;
  st_.valueLength = 0;
  st_.valueCut = false;
}

int32_t ValueScanner::convertValue() {
  // A value too long for the buffer cannot be a 32-bit integer.
  if (st_.valueCut)
    raiseRuntimeError(io_.process(), integerOverflowOnInput, io_.currentKind());
  st_.valueText[st_.valueLength] = '\0';
  return convertInteger(io_, st_.valueText);
}

// The value buffer keeps one byte for the terminator of an integer
// conversion; characters past it are dropped and the value marked cut.
void ValueScanner::appendValueChar(char c) {
  if (st_.valueLength < valueTextSize - 1)
    st_.valueText[st_.valueLength++] = c;
  else
    st_.valueCut = true;
}

void ValueScanner::storeQuoted(char c, StatementItem& item) {
  if (st_.valueLength >= elementLength(item))
    return;
  elementBytes(item)[st_.valueLength] = c;
  // Kept in the value buffer as well, so elements covered by a repeat
  // count receive the same characters.
  if (st_.valueLength < valueTextSize - 1)
    st_.valueText[st_.valueLength] = c;
  else
    st_.valueCut = true;
  ++st_.valueLength;
}

void ValueScanner::assign(StatementItem& item) {
  if (st_.valueLength == 0)
    return;  // a null value leaves the element as it was
  if (item.type == ItemType::int32) {
    if (st_.valueKind != ValueKind::plain)
      raiseRuntimeError(io_.process(), invalidNumberInInput, io_.currentKind());
    *item.integer = convertValue();
    return;
  }
  int32_t n = item.length;
  int32_t kept = st_.valueLength < valueTextSize - 1 ? st_.valueLength : valueTextSize - 1;
  int32_t copied = kept < n ? kept : n;
  std::memcpy(item.text, st_.valueText, static_cast<size_t>(copied));
  if (st_.valueLength < n)
    std::memset(item.text + st_.valueLength, ' ', static_cast<size_t>(n - st_.valueLength));
}

}  // namespace

IntegerParse parseInteger(const char* text) {
  if (std::strcmp(text, "-2147483648") == 0)
    return {IntegerParseStatus::ok, -2147483647 - 1};
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  int64_t value = 0;
  for (; *text != '\0' && *text != ctrlZ; ++text) {
    char c = *text;
    if (c == '#') {
      int64_t radix = value == 0 ? 16 : value;
      if (radix == 1 || radix > 36)
        return failed(IntegerParseStatus::illegalRadix);
      return parseRadixPart(text + 1, radix, negative);
    }
    if (c < '0' || c > '9')
      return failed(IntegerParseStatus::invalid);
    if (value > 214748364)
      return failed(IntegerParseStatus::overflow);
    value = value * 10 + (c - '0');
    if (value > 2147483647)
      return failed(IntegerParseStatus::overflow);
  }
  int32_t result = static_cast<int32_t>(value);
  return {IntegerParseStatus::ok, negative ? -result : result};
}

int32_t convertInteger(ConsoleLayer& io, const char* text) {
  IntegerParse parsed = parseInteger(text);
  if (parsed.status != IntegerParseStatus::ok)
    raiseRuntimeError(io.process(), conversionError(parsed.status), io.currentKind());
  return parsed.value;
}

void executeListRead(ConsoleLayer& io, Unit& unit, IoStatement& s, StatementItem* items,
                     bool starting) {
  ListInputState& state = s.input;
  if (starting) {
    state.lastSeparator = ',';
    state.repeatLeft = 0;
    state.valueMetLineEnd = false;
  }
  ValueScanner scanner(io, unit, state);
  for (; s.itemsRead < s.itemCount; ++s.itemsRead) {
    // After a slash the remaining elements keep their values.
    if (state.lastSeparator == '/' && state.repeatLeft == 0)
      continue;
    scanner.scan(items[s.itemsRead]);
  }
}

// When the last value was ended by a line end, that record was finished
// while scanning, and the next line is left for the next statement.
void finishListRead(ConsoleLayer& io, Unit& unit, const IoStatement& s, bool starting) {
  if (starting || !s.input.valueMetLineEnd)
    finishInputRecord(io, unit);
}
