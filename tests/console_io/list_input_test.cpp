// List-directed input values through the console layer: one typed line
// read into a 10-character text and into a 32-bit integer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_io/layer_fixture.h"
#include "console_io/list_input.h"

namespace {

constexpr int32_t untouched = 777;

// At a terminal each line is one read; redirected input is one stream.
void scriptInput(FakeHost& host, const std::string& input, bool terminal) {
  if (!terminal) {
    host.feed(input);
    return;
  }
  host.useTerminal();
  for (size_t from = 0; from < input.size();) {
    size_t end = input.find('\n', from);
    if (end == std::string::npos) {
      host.typeLine(input.substr(from));  // then input ends inside that line
      break;
    }
    host.typeLine(input.substr(from, end - from + 1));
    from = end + 1;
  }
}

// What one input statement made of the input: the element's value, "null"
// when it was left unchanged, or "error F6xxx".
std::string readText(const std::string& input, bool terminal = false) {
  LayerSession s;
  scriptInput(s.host, input, terminal);
  std::string value(10, '\0');
  int32_t status = s.run([&](ConsoleLayer& io) {
    io.beginRead(defaultInputUnit);
    io.readText(textOf(value));
    io.endRead();
  });
  if (status != -1)
    return "error " + s.reportNumber();
  return value == std::string(10, '\0') ? "null" : value;
}

std::string readInteger(const std::string& input) {
  LayerSession s;
  s.host.feed(input);
  int32_t value = untouched;
  int32_t status = s.run([&](ConsoleLayer& io) {
    io.beginRead(defaultInputUnit);
    io.readInt32(value);
    io.endRead();
  });
  if (status != -1)
    return "error " + s.reportNumber();
  return value == untouched ? "null" : std::to_string(value);
}

struct ValueCase {
  std::string line;
  std::string asText;
  std::string asInteger;
};

const std::string ctrlZ(1, '\x1a');

const ValueCase valueCases[] = {
    {"Ali", "Ali       ", "error F6101"},
    {"Ali Veli", "Ali       ", "error F6101"},
    {"Ali,Veli", "Ali       ", "error F6101"},
    {" \t  Ali   ", "Ali       ", "error F6101"},
    {"'Ali Veli'", "Ali Veli  ", "error F6504"},
    {"\"Ali Veli\"", "Ali Veli  ", "error F6504"},
    {"'O''Brien'", "O'Brien   ", "error F6504"},
    {"O'Brien", "O'Brien   ", "error F6101"},
    {"'abc'def", "abc       ", "error F6504"},
    {"Abcdefghijklmno", "Abcdefghij", "error F6101"},
    {"''", "null", "null"},
    {"' '", "          ", "error F6504"},
    {"(Ali Veli)", "AliVeli   ", "error F6504"},
    {"()", "null", "null"},
    {",", "null", "null"},
    {"/", "null", "null"},
    {"2*Ali", "Ali       ", "error F6101"},
    {"2*1985", "1985      ", "1985"},
    {"2* 1985", "null", "null"},
    {"Ali*", "error F6101", "error F6101"},
    {"0*Ali", "error F6502", "error F6502"},
    {"-1*Ali", "error F6502", "error F6502"},
    {"2*3*Ali", "error F6503", "error F6503"},
    {"1985", "1985      ", "1985"},
    {"+1985", "+1985     ", "1985"},
    {"01985", "01985     ", "1985"},
    {"19 85", "19        ", "19"},
    {"1985.0", "1985.0    ", "error F6101"},
    {"1.985e3", "1.985e3   ", "error F6101"},
    {"1985abc", "1985abc   ", "error F6101"},
    {"2147483647", "2147483647", "2147483647"},
    {"-2147483648", "-214748364", "-2147483648"},
    {"2147483648", "2147483648", "error F6100"},
    {"-02147483648", "-021474836", "error F6100"},
    {"16#7C1", "16#7C1    ", "1985"},
    {"#7c1", "#7c1      ", "1985"},
    {"0#7C1", "0#7C1     ", "1985"},
    {"8#3701", "8#3701    ", "1985"},
    {"2#11111000001", "2#11111000", "1985"},
    {"36#1J5", "36#1J5    ", "1985"},
    {"16#FFFFFFFF", "16#FFFFFFF", "-1"},
    {"16#80000000", "16#8000000", "-2147483648"},
    {"16#100000000", "16#1000000", "error F6100"},
    {"1#1", "1#1       ", "error F6303"},
    {"37#1", "37#1      ", "error F6303"},
    {"16#1#2", "16#1#2    ", "error F6302"},
    {"8#9", "8#9       ", "error F6101"},
    {"16#", "16#       ", "0"},
    {"+", "+         ", "0"},
    {"-", "-         ", "0"},
    {"12" + ctrlZ + "34", "12" + ctrlZ + "34     ", "12"},
    {"\xc7\xfc", "\xc7\xfc        ", "error F6101"},
    // A year of 260 digits: one more than the value buffer keeps beside
    // its terminator, so it cannot be a 32-bit integer.
    {std::string(256, '0') + "1985", "0000000000", "error F6100"},
};

TEST(ListInput, OneLineIntoATextAndAnInteger) {
  for (const ValueCase& c : valueCases) {
    EXPECT_EQ(readText(c.line + "\n"), c.asText) << "line: " << c.line;
    EXPECT_EQ(readInteger(c.line + "\n"), c.asInteger) << "line: " << c.line;
  }
}

TEST(ListInput, CrLfLineEndsReadLikeLineFeeds) {
  EXPECT_EQ(readText("Ali\r\n"), "Ali       ");
  EXPECT_EQ(readInteger("1985\r\n"), "1985");
}

TEST(ListInput, ValuesThatReachIntoFurtherLines) {
  struct Case {
    std::string input;
    std::string asText;
  } cases[] = {
      {"\nAli\n", "Ali       "},  // Enter alone: the next line is read
      {"\n\n  \nAli\n", "Ali       "},
      {"'Ali\nxVeli'\n", "AliVeli   "},  // first byte of the continuation dropped
      {"(Ali\nVeli)\n", "AliVeli   "},   // line ends add nothing inside parentheses
      {"'Ali\r\nxVeli'\r\n", "AliVeli   "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readText(c.input), c.asText) << c.input;
    EXPECT_EQ(readText(c.input, true), c.asText) << "at a terminal: " << c.input;
  }
}

// Two input statements in a row, one text item each, on what the session's
// host holds; "error F6xxx" in place of the second value when the run ended.
struct TwoValues {
  std::string first, second;
};

TwoValues readTwoValues(LayerSession& s) {
  std::string first(10, '\0'), second(10, '\0');
  int32_t status = s.run([&](ConsoleLayer& io) {
    for (std::string* value : {&first, &second}) {
      io.beginRead(defaultInputUnit);
      io.readText(textOf(*value));
      io.endRead();
    }
  });
  return {first, status == -1 ? second : "error " + s.reportNumber()};
}

// What a second statement reads after the first one ends shows which lines
// the first one used up.
std::string secondValueAfter(const std::string& input, bool terminal) {
  LayerSession s;
  scriptInput(s.host, input, terminal);
  return readTwoValues(s).second;
}

TEST(ListInput, StatementsEndTheirRecord) {
  struct Case {
    std::string input;
    std::string second;
  } cases[] = {
      {"Ali Veli\nNext\n", "Next      "},     // rest of the line dropped
      {"2*\nDropped\nNext\n", "Next      "},  // 2* reads one more line, dropped at the end
      {"(Ali\nVeli)\nNext\n", "Next      "},
      {"Ali/\nNext\n", "Next      "},  // a slash leaves only its own statement's items alone
      {"Ali\n", "error F6501"},        // nothing left for the second statement
      {"Ali\nVeli", "Veli      "},     // a last line without its line end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(secondValueAfter(c.input, false), c.second) << c.input;
    EXPECT_EQ(secondValueAfter(c.input, true), c.second) << "at a terminal: " << c.input;
  }
}

// A file whose first line fills the block exactly up to a blank, the
// line going on in the next block: the first statement takes every byte of
// the block, and ending its record reads the next block for the line end
// without looking past the end of the one it has.  (The unit's buffer ends
// its block here, so under the address sanitizer such a look fails.)
TEST(ListInput, EndingARecordThatUsedTheWholeBlock) {
  EXPECT_EQ(secondValueAfter(std::string(131, 'A') + " B\nNext\n", false), "Next      ");
}

// However the reads hand the bytes over, records are whole lines: a pipe
// whose writer pauses mid-line, a terminal handing over one key per read,
// and a terminal read that brings keys typed ahead, several lines at once.
TEST(ListInput, RecordsAreWholeLinesWhateverEachReadHandsOver) {
  const std::string lines = "Ali\nVeli\n";
  std::string overBlocks = std::string(200, ' ') + "Ali\nVeli\n";
  struct Case {
    const char* what;
    bool terminal;
    std::vector<std::string> reads;  // at most what each read can get
  } cases[] = {
      {"pipe writer pausing inside a value", false, {"Al", "i\nVe", "li\n"}},
      {"pipe writer pausing past a block",
       false,
       {overBlocks.substr(0, 201), overBlocks.substr(201)}},
      {"terminal key by key", true, {"A", "l", "i", "\n", "V", "e", "l", "i", "\n"}},
      {"terminal keys typed ahead", true, {lines}},
      {"terminal keys typed ahead, split inside a line", true, {"Ali\nVe", "li\n"}},
  };
  for (const Case& c : cases) {
    LayerSession s;
    if (c.terminal)
      s.host.useTerminal();
    for (const std::string& read : c.reads) {
      if (c.terminal)
        s.host.typeLine(read);
      else
        s.host.feed(read);
    }
    TwoValues values = readTwoValues(s);
    EXPECT_EQ(values.first, "Ali       ") << c.what;
    EXPECT_EQ(values.second, "Veli      ") << c.what;
  }
}

TEST(ListInput, RepeatCountSuppliesSeveralItemsOfOneStatement) {
  LayerSession s;
  s.host.feed("2*'Ab' Cd\n");
  std::string a(4, '\0'), b(4, '\0'), c(4, '\0');
  ASSERT_EQ(s.run([&](ConsoleLayer& io) {
    io.beginRead(defaultInputUnit);
    io.readText(textOf(a));
    io.readText(textOf(b));
    io.readText(textOf(c));
    io.endRead();
  }),
            -1);
  EXPECT_EQ(a, "Ab  ");
  EXPECT_EQ(b, "Ab  ");
  EXPECT_EQ(c, "Cd  ");
}

TEST(ListInput, SlashLeavesTheRemainingItemsAlone) {
  LayerSession s;
  s.host.feed("7 / 9\n");
  int32_t a = 0, b = untouched, c = untouched;
  ASSERT_EQ(s.run([&](ConsoleLayer& io) {
    io.beginRead(defaultInputUnit);
    io.readInt32(a);
    io.readInt32(b);
    io.readInt32(c);
    io.endRead();
  }),
            -1);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, untouched);
  EXPECT_EQ(c, untouched);
}

TEST(ListInput, OverlongValuesStayInsideTheBuffer) {
  std::string digits(300, '1');
  EXPECT_EQ(readText(digits + "\n"), "1111111111");
  EXPECT_EQ(readInteger(digits + "\n"), "error F6100");
  EXPECT_EQ(readInteger(std::string(300, '0') + "\n"), "error F6100");
  EXPECT_EQ(readInteger(std::string(259, '0') + "5\n"), "error F6100")
      << "one character more than the buffer holds";
  EXPECT_EQ(readInteger(std::string(258, '0') + "5\n"), "5");
}

// A value longer than the input block goes on across refills; inside it a
// parenthesis or a quote is an ordinary character, and only a separator in
// a later block ends it.
TEST(ListInput, LongValuesRunAcrossBlocks) {
  EXPECT_EQ(readInteger(std::string(140, '0') + "1985 2\n"), "1985");
  EXPECT_EQ(readText("abc" + std::string(150, 'x') + "(y'\"z)\n"), "abcxxxxxxx");

  LayerSession s;
  s.host.feed(std::string(200, 'a') + "(q'" + std::string(100, 'b') + ",7\n");
  std::string text(10, '\0');
  int32_t number = untouched;
  ASSERT_EQ(s.run([&](ConsoleLayer& io) {
    io.beginRead(defaultInputUnit);
    io.readText(textOf(text));
    io.readInt32(number);
    io.endRead();
  }),
            -1);
  EXPECT_EQ(text, std::string(10, 'a'));
  EXPECT_EQ(number, 7);
}

TEST(ParseInteger, StatusesOfTheConversion) {
  struct Case {
    const char* text;
    IntegerParseStatus status;
    int32_t value;
  } cases[] = {
      {"", IntegerParseStatus::ok, 0},
      {"-2147483647", IntegerParseStatus::ok, -2147483647},
      {"10#2147483647", IntegerParseStatus::ok, 2147483647},
      {"10#2147483648", IntegerParseStatus::overflow, 0},
      {"-16#1", IntegerParseStatus::ok, -1},
      {"36#ZZ", IntegerParseStatus::ok, 35 * 36 + 35},
      {"2#2", IntegerParseStatus::invalid, 0},
      {"1-2", IntegerParseStatus::invalid, 0},
      {"--1", IntegerParseStatus::invalid, 0},
  };
  for (const Case& c : cases) {
    IntegerParse parsed = parseInteger(c.text);
    EXPECT_EQ(parsed.status, c.status) << c.text;
    if (c.status == IntegerParseStatus::ok) {
      EXPECT_EQ(parsed.value, c.value) << c.text;
    }
  }
}

}  // namespace
