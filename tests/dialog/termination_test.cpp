// Start-up and termination in whole runs: the stream table's fallback, a
// missing command line or environment, and a sweep that makes each
// allocation of a whole run fail in turn.
#include <gtest/gtest.h>

#include <string>

#include "dialog/run_in_process.h"
#include "runtime/report_texts.h"

namespace {

TEST(FatalStartup, StreamTableFallsBackToTwentyEntries) {
  // Allocations of start-up: the exit list, the stream table (then its
  // fallback).
  FakeHost alone;
  alone.feed("Ali\nVeli\n1985\n\n");
  alone.failAllocation(2);
  EXPECT_EQ(runGreeting(alone), 0) << "the smaller table is enough";

  FakeHost both;
  both.failAllocation(2);
  both.failAllocation(3);
  EXPECT_EQ(runGreeting(both), 255);
  EXPECT_EQ(both.err, fatalMessages[3]);
}

TEST(Termination, CommandLineOrEnvironmentUnavailable) {
  for (bool arguments : {true, false}) {
    FakeHost host;
    host.argumentsUnavailable = arguments;
    host.environmentUnavailable = !arguments;
    EXPECT_EQ(runGreeting(host), -1);
    EXPECT_EQ(host.out, "");
    EXPECT_EQ(host.err, "");
  }
}

// Every allocation of a whole run (a command included) made to fail in
// turn: each gives the heap report and status 1, or a fatal start-up
// message and status 255, and nothing leaks.  Two are survivable by
// design: the stream table has a smaller fallback, and a command whose
// command line cannot be built is simply not run.
TEST(AllocationSweep, EachFailureEndsCleanly) {
  auto setUp = [](FakeHost& host) {
    host.feed("Ali\nVeli\n1985\necho hi\n");
    host.setEnvironment({"PATH=/bin"});
    host.setPathExists("/bin/sh");
  };
  FakeHost counting;
  setUp(counting);
  ASSERT_EQ(runGreeting(counting), 0);
  ASSERT_EQ(counting.started.size(), 1u);
  int32_t total = counting.allocations;
  ASSERT_GT(total, 5);

  int heapReports = 0, fatalReports = 0, survived = 0;
  for (int32_t n = 1; n <= total; ++n) {
    FakeHost host;
    setUp(host);
    host.failAllocation(n);
    int32_t status = runGreeting(host);
    EXPECT_EQ(host.liveAllocations(), 0u) << "allocation " << n;
    if (status == 1) {
      EXPECT_EQ(host.err, heapReport) << "allocation " << n;
      ++heapReports;
    } else if (status == 255) {
      bool known = false;
      for (const char* message : fatalMessages)
        known = known || host.err == message;
      EXPECT_TRUE(known) << "allocation " << n << ": " << host.err;
      ++fatalReports;
    } else {
      EXPECT_EQ(status, 0) << "allocation " << n;
      EXPECT_EQ(host.err, "") << "allocation " << n;
      ++survived;
    }
  }
  EXPECT_EQ(fatalReports, 1) << "exit list";
  EXPECT_EQ(survived, 2) << "stream table and command line";
  EXPECT_EQ(heapReports, total - 3);
}

}  // namespace
