// The one write every byte goes out through: short writes are written on
// until every byte is out, and a write that moves nothing ends the loop
// with a reason, whether or not the host gave one.
#include "runtime/console_write.h"

#include <gtest/gtest.h>

#include <string>

#include "host/fake_host.h"

namespace {

TEST(ConsoleWrite, LoopsOverShortWritesAndStopsAtOneThatMovesNothing) {
  const std::string bytes = "Merhaba\r\n\x1a\xff";
  const int32_t count = static_cast<int32_t>(bytes.size());
  struct Case {
    const char* what;
    int32_t maxBytesPerWrite;
    HostError failure;  // none: the writes succeed
    int32_t written;
    HostError error;
    int32_t writes;  // calls of the host's write
  } cases[] = {
      {"one write takes everything", 1 << 30, HostError::none, count, HostError::none, 1},
      {"three bytes a write", 3, HostError::none, count, HostError::none, (count + 2) / 3},
      {"a byte a write", 1, HostError::none, count, HostError::none, count},
      // Nothing written and nothing wrong said: still a failure, and no
      // second try that would spin for ever.
      {"nothing moved, no error", 0, HostError::none, 0, HostError::other, 1},
      {"the device is full", 1 << 30, HostError::noSpace, 0, HostError::noSpace, 1},
      {"the write is refused", 1 << 30, HostError::accessDenied, 0, HostError::accessDenied, 1},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.maxBytesPerWrite = c.maxBytesPerWrite;
    if (c.failure != HostError::none)
      host.failWrites(standardOutput, c.failure);
    WriteOutcome outcome = consoleWrite(host, standardOutput, bytes.data(), count);
    EXPECT_EQ(outcome.written, c.written) << c.what;
    EXPECT_EQ(outcome.error, c.error) << c.what;
    EXPECT_EQ(host.writes, c.writes) << c.what;
    EXPECT_EQ(host.out, bytes.substr(0, static_cast<size_t>(c.written))) << c.what;
  }
}

TEST(ConsoleWrite, NoBytesNoWrite) {
  FakeHost host;
  WriteOutcome outcome = consoleWrite(host, standardOutput, "x", 0);
  EXPECT_EQ(outcome.written, 0);
  EXPECT_EQ(outcome.error, HostError::none);
  EXPECT_EQ(host.writes, 0);
}

}  // namespace
