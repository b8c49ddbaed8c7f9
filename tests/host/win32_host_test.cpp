// Tests of the Win32 host's own logic, run under the Windows build only:
// the Windows error codes in our terms, splitting a command line and the
// environment block.  What it promises as a host (reads, writes, device
// tests, the existence test, starting a program) is the host contract's.
#ifdef _WIN32

#include "host/host_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

TEST(WindowsErrorCodes, GroupedIntoNotFoundAccessDeniedAndOther) {
  struct Case {
    uint32_t code;
    HostError meaning;
    HostError whenWriting;
  };
  const HostError notFound = HostError::notFound, denied = HostError::accessDenied,
                  other = HostError::other, full = HostError::noSpace,
                  closed = HostError::pipeClosed;
  const Case cases[] = {
      {2, notFound, other},        {3, notFound, other},   {15, notFound, other},
      {18, notFound, other},       {53, notFound, other},  {67, notFound, other},
      {161, notFound, other},      {206, notFound, other}, {5, denied, denied},
      {16, denied, other},         {19, denied, other},    {27, denied, other},
      {33, denied, denied},        {36, denied, other},    {65, denied, other},
      {82, denied, other},         {83, denied, other},    {108, denied, other},
      {132, denied, other},        {158, denied, other},   {167, denied, other},
      {39, other, full},           {112, other, full},     {109, closed, closed},
      {0, other, other},           {1, other, other},      {4, other, other},
      {17, other, other},          {37, other, other},     {193, other, other},
      {0xFFFFFFFFu, other, other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostErrorForWindowsCode(c.code), c.meaning) << "code " << c.code;
    EXPECT_EQ(hostErrorForWindowsCode(c.code, WindowsCall::write), c.whenWriting)
        << "write, code " << c.code;
  }
}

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
