// Tests of the Win32 host's own logic, run under the Windows build only:
// the Windows error codes in our terms, and the command line and the
// environment block as the process received them (their parsers are
// tested on every platform in command_line_test.cpp and
// environment_block_test.cpp).  What it promises as a host (reads, writes,
// device tests, the existence test, starting a program) is the host
// contract's.
#ifdef _WIN32

#include "host/host_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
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
      {2, notFound, other},   {3, notFound, other},        {15, notFound, other},
      {18, notFound, other},  {53, notFound, other},       {67, notFound, other},
      {161, notFound, other}, {206, notFound, other},      {5, denied, denied},
      {16, denied, other},    {19, denied, other},         {27, denied, other},
      {33, denied, denied},   {36, denied, other},         {65, denied, other},
      {82, denied, other},    {83, denied, other},         {108, denied, other},
      {132, denied, other},   {158, denied, other},        {167, denied, other},
      {39, other, full},      {112, other, full},          {223, other, full},
      {109, closed, closed},  {0, other, other},           {1, other, other},
      {4, other, other},      {17, other, other},          {37, other, other},
      {193, other, other},    {0xFFFFFFFFu, other, other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostErrorForWindowsCode(c.code), c.meaning) << "code " << c.code;
    EXPECT_EQ(hostErrorForWindowsCode(c.code, WindowsCall::write), c.whenWriting)
        << "write, code " << c.code;
  }
}

// The list holds every entry of the process's block but the platform's
// own "=" ones, in order, and its end marker; written one pointer past its
// block, the heap's guard bytes (on in the tests' wine prefix) show it.
TEST(Win32Host, EnvironmentIsTheProcessBlock) {
  ASSERT_TRUE(SetEnvironmentVariableA("GREETING_HOST_TEST", "a=b"));
  std::vector<std::string> expected;
  char* block = GetEnvironmentStringsA();
  ASSERT_NE(block, nullptr);
  for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
    if (*entry != '=')
      expected.emplace_back(entry);
  }
  FreeEnvironmentStringsA(block);

  Win32Host host;
  std::vector<std::string> listed;
  for (const char* const* entry = host.environmentStrings(); *entry != nullptr; ++entry)
    listed.emplace_back(*entry);
  EXPECT_EQ(listed, expected);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "GREETING_HOST_TEST=a=b"), listed.end());
  EXPECT_TRUE(host.heapIntact()) << "a block of the heap was written past its end";
}

// The command line as the process received it, split: its first argument
// is the program that runs these tests.
TEST(Win32Host, ArgumentsAreTheProcessCommandLine) {
  Win32Host host;
  const char* const* arguments = host.argumentStrings();
  ASSERT_NE(arguments, nullptr);
  ASSERT_NE(arguments[0], nullptr);
  std::string name = arguments[0];
  EXPECT_NE(name.find("unit_tests"), std::string::npos) << name;
  EXPECT_TRUE(host.heapIntact()) << "a block of the heap was written past its end";
}

}  // namespace

#endif  // _WIN32
