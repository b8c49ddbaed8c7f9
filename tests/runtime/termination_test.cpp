// Start-up and termination of the process: fatal start-up messages, exit
// statuses, the captured environment and the exit-handler list.
#include <gtest/gtest.h>

#include "host/fake_host.h"
#include "runtime/process.h"
#include "runtime/report_texts.h"

namespace {

// Runs a Process on a FakeHost through failed start-up, environment lookup and normal exit. Ending
// the process surfaces as a FakeExit exception, which the tests catch to read the status before
// inspecting the host.
TEST(FatalStartup, MessagesAndStatus) {
  const FatalStartupCode codes[] = {fatalNoSpaceForArguments, fatalNoSpaceForEnvironment,
                                    fatalNoSpaceForExitTable, fatalNoSpaceForStreams,
                                    fatalNoSpaceForHandles};
  // The index pairs codes with fatalMessages, so both must keep the same order.
  for (int i = 0; i < 5; ++i) {
    FakeHost host;
    Process process(host);
    // Zero differs from the expected 255, so a call that returned without throwing would fail.
    int32_t status = 0;
    try {
      process.fatalStartupError(codes[i]);
    } catch (const FakeExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 255);
    EXPECT_EQ(host.err, fatalMessages[i]);
  }
}

TEST(Termination, EnvironmentLeavesOutEqualsEntriesAndIgnoresCase) {
  FakeHost host;
  host.setEnvironment({"=C:=C:\\work", "ComSpec=/bin/interp", "PATH=/usr/bin"});
  Process process(host);
  process.startUp();
  EXPECT_STREQ(process.environmentValue("COMSPEC"), "/bin/interp");
  EXPECT_STREQ(process.environmentValue("path"), "/usr/bin");
  // PAT is only the beginning of PATH; a name must match whole.
  EXPECT_EQ(process.environmentValue("PAT"), nullptr);
  EXPECT_EQ(process.environmentValue("C:"), nullptr) << "entries beginning with = are left out";
}

int order[40];
int ran = 0;
// The context pointer carries the registration index as an integer, not an address.
void recordHandler(void* context) {
  order[ran++] = static_cast<int>(reinterpret_cast<intptr_t>(context));
}

TEST(Termination, ExitHandlersRunLastFirstAndTheListGrows) {
  FakeHost host;
  Process process(host);
  process.startUp();
  ran = 0;
  // Room for 32 at first, then 4 more each time the list is full: 37
  // entries take two growths.
  int32_t before = host.allocations;
  for (intptr_t i = 0; i < 37; ++i)
    ASSERT_TRUE(process.registerExitHandler(recordHandler, reinterpret_cast<void*>(i)));
  // The 33rd entry forces growth to 36 and the 37th to 40; counting starts after startUp, leaving
  // its allocations out.
  EXPECT_EQ(host.allocations - before, 2);
  int32_t status = 0;
  try {
    process.exitProgram(3);
  } catch (const FakeExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 3);
  ASSERT_EQ(ran, 37);
  // Entry 36, registered last, lands in order[0], and entry 0 in order[36].
  for (int i = 0; i < 37; ++i)
    EXPECT_EQ(order[i], 36 - i);
  EXPECT_EQ(host.liveAllocations(), 0u);
}

}  // namespace
