// The line mode a host keeps over typed keys: what the terminal echoes for
// the keys, and what reads then hand over, compared where it matters with
// what a Linux terminal in its usual settings does.
#include "host/terminal_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A screen that keeps what it was shown.
struct RecordedScreen {
  std::string shown;
  // The callback gets this object's own address as its context, so a copy of the struct would
  // still append to the original's text.
  TerminalScreen screen{record, this};

  // A plain function, since the screen holds a function pointer and a context; the cast turns that
  // context back into the object. The count sets the length, so the bytes need no terminator.
  static void record(void* screen, const char* bytes, int32_t count) {
    static_cast<RecordedScreen*>(screen)->shown.append(bytes, static_cast<size_t>(count));
  }
};

// A read's bytes; an empty one stands for the end of input (a read of 0).
using Reads = std::vector<std::string>;

// One row: the keys go in with a single call, then reads of at most `readSize` bytes are made
// until nothing is readable. `echo` holds what the keys caused to be shown, without `shownBefore`.
struct LineCase {
  const char* name;
  std::string shownBefore;  // the program's output before the keys
  std::string keys;
  std::string echo;
  Reads reads;
  // Longer than most rows' lines, so a read gives a whole line; with 2, "Ali\n" comes as "Al" and
  // "i\n".
  int32_t readSize = 132;
  bool interrupted = false;
};

std::string times(int32_t n, const std::string& piece) {
  std::string all;
  for (int32_t i = 0; i < n; ++i)
    all += piece;
  return all;
}

std::vector<LineCase> lineCases() {
  // Step back, overwrite with a blank, step back again: one screen column cleared. The two bytes
  // C5 9E are one character and need it once.
  const std::string erased = "\b \b";
  // Tab rows count columns from 0 with stops every 8: after "Ab" a tab goes from 2 to 8, so taking
  // it back needs 6 backspaces; after "x" it goes from 1 to 8, so 7. Some key strings are split
  // because a hex escape would swallow a following letter such as A or B. In the Ctrl-C row even
  // the completed "Ali" is gone, and the keys after it are neither echoed nor read.
  return {
      {"Enter completes the line and shows a line break", "", "Ali\r", "Ali\r\n", {"Ali\n"}},
      {"a line feed is Enter too", "", "Ali\n", "Ali\r\n", {"Ali\n"}},
      {"Backspace takes back a character", "", "Alx\x7fi\r", "Alx" + erased + "i\r\n", {"Ali\n"}},
      {"Backspace as ^H", "", "Alx\bi\r", "Alx" + erased + "i\r\n", {"Ali\n"}},
      {"Backspace at the start of a line does nothing",
       "",
       "\x7f\x7f"
       "A\r",
       "A\r\n",
       {"A\n"}},
      {"Backspace takes back a whole UTF-8 character",
       "",
       "\xc5\x9e\x7fS\r",
       "\xc5\x9e" + erased + "S\r\n",
       {"S\n"}},
      {"Backspace does not reach into a completed line",
       "",
       "A\r\x7f"
       "B\r",
       "A\r\nB\r\n",
       {"A\n", "B\n"}},
      {"Ctrl-U takes back the whole line",
       "",
       "Ali\x15Veli\r",
       "Ali" + times(3, erased) + "Veli\r\n",
       {"Veli\n"}},
      {"Ctrl-D at the start of a line is the end of input, shown as nothing", "", "\x04", "", {""}},
      {"Ctrl-D after text hands the text over without a line end",
       "",
       "Ali\x04Veli\r",
       "AliVeli\r\n",
       {"Ali", "Veli\n"}},
      {"Ctrl-D after a line is the end of input after it",
       "",
       "Ali\r\x04",
       "Ali\r\n",
       {"Ali\n", ""}},
      {"cursor and function keys do nothing", "", "A\x1b[D\x1b[1;5C\x1bOPB\r", "AB\r\n", {"AB\n"}},
      {"a key with Alt does nothing", "", "\x1bxA\r", "A\r\n", {"A\n"}},
      {"other control keys do nothing",
       "",
       "\x01\x02\x1a"
       "A\r",
       "A\r\n",
       {"A\n"}},
      {"a tab is typed, and Backspace takes it back to where it started",
       "Ab",
       "\t\x7f\r",
       "\t" + times(6, "\b") + "\r\n",
       {"\n"}},
      {"the tab's start counts the line before it",
       "",
       "x\ty\x7f\x7f\r",
       "x\ty" + erased + times(7, "\b") + "\r\n",
       {"x\n"}},
      {"Ctrl-C shows ^C, drops what was typed and interrupts",
       "",
       "Ali\rVe\x03li\r",
       "Ali\r\nVe^C",
       {},
       132,
       true},
      {"a read takes at most one line",
       "",
       "Ali\rVeli\r",
       "Ali\r\nVeli\r\n",
       {"Al", "i\n", "Ve", "li", "\n"},
       2},
      {"a line of more than 4095 characters keeps 4095 and its line end",
       "",
       times(5000, "x") + "\r",
       times(4095, "x") + "\r\n",
       {times(4095, "x") + "\n"},
       5000},
      {"more completed lines than there is room for: the later Enters are lost", "",
       times(TerminalLine::endRoom + 1, "\r"), times(TerminalLine::endRoom, "\r\n"),
       Reads(TerminalLine::endRoom, "\n")},
  };
}

TEST(TerminalLine, EchoAndReadsOfTypedKeys) {
  for (const LineCase& c : lineCases()) {
    SCOPED_TRACE(c.name);
    TerminalLine line;
    RecordedScreen screen;
    // Told to the line and not to the recorded screen: it sets the column a tab starts from, yet
    // stays out of the compared echo.
    line.shown(c.shownBefore.data(), static_cast<int32_t>(c.shownBefore.size()));
    TerminalLine::Typed typed =
        line.type(c.keys.data(), static_cast<int32_t>(c.keys.size()), screen.screen);
    EXPECT_EQ(typed == TerminalLine::Typed::interrupt, c.interrupted);
    EXPECT_EQ(screen.shown, c.echo);
    Reads reads;
    std::string buffer(static_cast<size_t>(c.readSize), '\0');
    // An end of input counts as readable until a take of 0 bytes consumes it, which adds the empty
    // string a row such as Ctrl-D expects.
    while (line.readable()) {
      int32_t n = line.take(buffer.data(), c.readSize);
      reads.push_back(buffer.substr(0, static_cast<size_t>(n)));
    }
    EXPECT_EQ(reads, c.reads);
  }
}

// Keys typed in several pieces, between reads: a line waits for its Enter,
// and what was typed after a line is there for the next read.
TEST(TerminalLine, KeysInPiecesBetweenReads) {
  TerminalLine line;
  RecordedScreen screen;
  char buffer[16];
  line.type("Al", 2, screen.screen);
  EXPECT_FALSE(line.readable());
  // The Enter in the middle completes "Ali"; "Ve" is echoed at once but stays unreadable, as the
  // check after the read shows.
  line.type("i\rVe", 4, screen.screen);
  ASSERT_TRUE(line.readable());
  // The take runs while the constructor's arguments are evaluated, so the buffer is filled before
  // the string copies from it.
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(line.take(buffer, 16))), "Ali\n");
  EXPECT_FALSE(line.readable());
  // The Backspace takes back the "e" typed before the last read: an unfinished line can still be
  // edited after an earlier one was taken.
  line.type("\x7fli\r", 4, screen.screen);
  ASSERT_TRUE(line.readable());
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(line.take(buffer, 16))), "Vli\n");
  EXPECT_EQ(screen.shown, "Ali\r\nVe\b \bli\r\n");
}

}  // namespace
