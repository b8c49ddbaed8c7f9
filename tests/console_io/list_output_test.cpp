// List-directed output through the console layer: item layout, the
// 79-column records, and the line breaks written before each record.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "console_io/layer_fixture.h"
#include "console_io/list_output.h"

namespace {

using Item = std::variant<std::string, int32_t>;

// An empty list still makes a whole statement, begin and end with nothing between, which the
// empty-record cases depend on.
void writeItems(ConsoleLayer& io, const std::vector<Item>& items) {
  io.beginWrite(defaultOutputUnit);
  for (const Item& item : items) {
    if (const std::string* text = std::get_if<std::string>(&item)) {
      // textOf takes a non-const string, so the const item can't be passed itself; the copy
      // outlives the call that uses its storage.
      std::string copy = *text;
      io.writeText(textOf(copy));
    } else {
      io.writeInt32(std::get<int32_t>(item));
    }
  }
  io.endWrite();
}

// The bytes one statement writes on a console whose line is already open.
std::string bytesWithLineOpen(const std::vector<Item>& items) {
  LayerSession s;
  s.start();
  // The session's first record gets no line break before it. Using it up here makes each expected
  // text start with "\r\n"; clearing the output then leaves only the bytes of the statement under
  // test.
  writeTexts(*s.io, {"opening line"});
  s.host.out.clear();
  writeItems(*s.io, items);
  return s.host.out;
}

// The alphabet repeats after 26 letters, so a record cut at the wrong column shows: letters(70)
// ends in 'r' and the text after it starts again at 'a'.
std::string letters(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += static_cast<char>('a' + i % 26);
  return text;
}

TEST(ListOutput, RecordLayout) {
  std::string t60 = letters(60), t70 = letters(70), t78 = letters(78), t79 = letters(79),
              t100 = letters(100), t20 = letters(20);
  struct Case {
    const char* what;
    std::vector<Item> items;
    // Integer widths follow from what precedes them. After a text the field is 11 columns, after
    // another integer 12, and at the start of a record one leading blank is dropped. So 60 letters
    // and 5 reach column 71, and 6 would need column 83, past 79, and moves to a new record with
    // ten blanks before it.
    std::string expected;
  } cases[] = {
      {"greeting line",
       {std::string("Merhaba "), std::string("Ali Veli            "), std::string(" (yasiniz "), 19,
        std::string(")")},
       "\r\nMerhaba Ali Veli             (yasiniz          19)"},
      {"integers side by side",
       {1, 2},
       "\r\n" + std::string(10, ' ') + "1" + std::string(11, ' ') + "2"},
      {"extreme integers", {-2147483647 - 1, 2147483647}, "\r\n-2147483648  2147483647"},
      {"zero after a text", {std::string("x"), 0}, "\r\nx" + std::string(10, ' ') + "0"},
      {"78 characters", {t78}, "\r\n" + t78},
      {"79 characters end exactly at the record end", {t79}, "\r\n" + t79 + "\r\n"},
      {"100 characters wrap", {t100}, "\r\n" + t100.substr(0, 79) + "\r\n" + t100.substr(79)},
      {"second text cut at the record end",
       {t70, t20},
       "\r\n" + t70 + t20.substr(0, 9) + "\r\n" + t20.substr(9)},
      {"integer moves to a new record",
       {t60, 5, 6},
       "\r\n" + t60 + std::string(10, ' ') + "5" + "\r\n" + std::string(10, ' ') + "6"},
      {"wide integer after 70 characters",
       {t70, -2147483647 - 1},
       "\r\n" + t70 + "\r\n-2147483648"},
      // 11 columns left for an 11-column field: it moves, and its first
      // blank becomes the new record's carriage control.
      {"integer field exactly filling the rest of the record",
       {letters(68), 5},
       "\r\n" + letters(68) + "\r\n" + std::string(9, ' ') + "5"},
      {"empty statement", {}, "\r\n"},
      {"zero-length text keeps the leading blank owed",
       {std::string(""), std::string("ab")},
       "\r\nab"},
      {"zero bytes are written", {std::string("a\0b", 3)}, std::string("\r\na\0b", 5)},
  };
  // Every case gets a session of its own, so no column position carries over from the case before.
  for (const Case& c : cases)
    EXPECT_EQ(bytesWithLineOpen(c.items), c.expected) << c.what;
}

// The output is never cleared, so each expectation holds everything written so far. The empty
// first statement writes no bytes but still counts as a record: the second one, also empty, writes
// a line break.
TEST(ListOutput, NoLineBreakBeforeTheFirstRecord) {
  LayerSession s;
  s.start();
  writeItems(*s.io, {});
  EXPECT_EQ(s.host.out, "") << "an empty first record writes nothing";
  writeItems(*s.io, {});
  EXPECT_EQ(s.host.out, "\r\n");
  writeItems(*s.io, {std::string("x")});
  EXPECT_EQ(s.host.out, "\r\n\r\nx");
}

TEST(ListOutput, ShortWritesLoseNoBytes) {
  LayerSession s;
  // With a limit of 3, the ten bytes of "first line" need at least four writes, so the rest must
  // be sent again from where each write stopped.
  s.host.maxBytesPerWrite = 3;
  s.start();
  writeTexts(*s.io, {"first line"});
  writeTexts(*s.io, {"second"});
  EXPECT_EQ(s.host.out, "first line\r\nsecond");
}

}  // namespace
