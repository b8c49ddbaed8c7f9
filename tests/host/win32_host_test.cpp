// Tests of the Win32 host's own logic, run under the Windows build only:
// splitting a command line and the environment block.  What it promises
// as a host (reads, writes, device tests, the existence test, starting a
// program) is the host contract's.
#ifdef _WIN32

#include "host/host_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& line) {
  std::vector<char*> list(splitArgumentRoom(line.c_str()));
  std::string text(2 * line.size() + 2, '\0');
  int32_t count = splitCommandLine(line.c_str(), list.data(), text.data());
  std::vector<std::string> arguments(list.begin(), list.begin() + count);
  EXPECT_EQ(list[static_cast<size_t>(count)], nullptr) << line;
  return arguments;
}

TEST(Win32Host, SplitsCommandLines) {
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
  };
  for (const Case& c : cases)
    EXPECT_EQ(split(c.line), c.arguments) << c.line;
}

TEST(Win32Host, EnvironmentIsTheProcessBlock) {
  ASSERT_TRUE(SetEnvironmentVariableA("GREETING_HOST_TEST", "a=b"));
  Win32Host host;
  bool found = false;
  for (const char* const* entry = host.environmentStrings(); *entry != nullptr; ++entry)
    found = found || std::string(*entry) == "GREETING_HOST_TEST=a=b";
  EXPECT_TRUE(found);
}

}  // namespace

#endif  // _WIN32
