// Splitting the command line a Windows program is handed: lines written by
// hand, argument lists quoted by the platform's rules that must split back
// to themselves, and lines whose pointers and texts must fit the room the
// split asks for.
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/quote_arguments.h"

namespace {

// Splits into a list and a text buffer of exactly the room the split
// promises, on the heap, so that the address sanitizer sees a write past
// either.
std::vector<std::string> split(const std::string& line) {
  size_t room = splitArgumentRoom(line.c_str());
  size_t textRoom = splitTextRoom(line.c_str());
  auto list = std::make_unique<char*[]>(room);
  // One byte more than asked for, so a text that takes it shows in any
  // build, not only under the sanitizer.
  auto text = std::make_unique<char[]>(textRoom + 1);
  text[textRoom] = '#';
  int32_t count = splitCommandLine(line.c_str(), list.get(), text.get());
  EXPECT_GE(count, 1) << line;
  EXPECT_LT(static_cast<size_t>(count), room) << line;
  EXPECT_EQ(list[static_cast<size_t>(count)], nullptr) << line;
  EXPECT_EQ(text[textRoom], '#') << "the texts took more than their room: " << line;
  std::vector<std::string> arguments;
  for (int32_t i = 0; i < count; ++i) {
    const char* argument = list[static_cast<size_t>(i)];
    EXPECT_TRUE(argument >= text.get() && argument + std::strlen(argument) < text.get() + textRoom)
        << "argument " << i << " lies outside the text of " << line;
    arguments.emplace_back(argument);
  }
  return arguments;
}

TEST(CommandLine, SplitsAsProgramsOnWindowsDo) {
  struct Case {
    std::string line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"greeting.exe", {"greeting.exe"}},
      {"\"C:\\Program Files\\greeting.exe\"  a\tb  ",
       {"C:\\Program Files\\greeting.exe", "a", "b"}},
      {"p \"one two\" x\"y z\"w", {"p", "one two", "xy zw"}},
      {"p a\\\\b \\\\\"c d\" e\\\"f", {"p", "a\\\\b", "\\c d", "e\"f"}},
      {"p \"a\"\"b\" \"\"", {"p", "a\"b", ""}},
      {"C:\\dir\\p.exe x", {"C:\\dir\\p.exe", "x"}},  // no backslash rules in the name
      {"p\"q r\"s t", {"pq rs", "t"}},                // quotes in the name join its blanks
      {"", {""}},
      {"  a", {"", "a"}},  // a line that opens with a blank has an empty name
      {"p \"unclosed  part", {"p", "unclosed  part"}},
      {"p a\\", {"p", "a\\"}},
      {"p \\\\\\\\\"", {"p", "\\\\"}},  // four backslashes, then a quote that opens a part
  };
  for (const Case& c : cases)
    EXPECT_EQ(split(c.line), c.arguments) << c.line;
}

TEST(CommandLine, ArgumentsQuotedByThePlatformsRulesSplitBack) {
  const std::vector<std::vector<std::string>> lists = {
      {"greeting.exe"},
      {"C:\\Program Files\\greeting.exe", "one two", ""},
      {"p", "a\"b", "\"", "\"\"", "\\", "\\\\", "a\\", "a\\\\\"", "\\\"\\"},
      {"", "\t", " ", "x y\tz", "end\\ "},
      {"p\\", "trailing\\", "\\\\server\\share dir\\"},
  };
  for (const std::vector<std::string>& arguments : lists) {
    std::string line = quoting::commandLineOf(arguments);
    EXPECT_EQ(split(line), arguments) << line;
  }
}

}  // namespace
