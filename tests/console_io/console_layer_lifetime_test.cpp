// The console layer's exit handler: the open console line ended once, a
// failure while numbered units are closed reported without ending anything,
// and another exit handler that raises while termination runs.
#include <gtest/gtest.h>

#include <vector>

#include "console_io/console_layer.h"
#include "console_io/layer_fixture.h"
#include "host/fake_host.h"
#include "runtime/process.h"
#include "runtime/raise.h"
#include "runtime/report_texts.h"

namespace {

// The layer tells the platform how many low-level file handles it means to
// use, once, whatever units it makes.
TEST_F(LayerFixture, InitialisingTellsTheHostItsHandleCount) {
  start();
  EXPECT_EQ(host.handleCounts, std::vector<int32_t>{64});
}

TEST_F(LayerFixture, ExitHandlerEndsTheOpenLineOnce) {
  start();
  writeTexts(*io, {"line"});
  io->exitHandler();
  EXPECT_EQ(host.out, "line\r\n");
  EXPECT_TRUE(process->terminationRunning());
  io->exitHandler();
  EXPECT_EQ(host.out, "line\r\n") << "a second call does nothing";
}

// Whether or not the last statement handled its own errors: its handling
// ends with it and does not reach the closing at exit.
TEST(ConsoleExitHandler, ErrorWhileClosingIsReportedAndEndsNothing) {
  for (int32_t lastStatementFlags : {0, writeErrorsHandled}) {
    LayerSession s;
    s.start();
    std::string line = "line";
    s.io->beginWrite(defaultOutputUnit, nullptr, lastStatementFlags);
    s.io->writeText(textOf(line));
    s.io->endWrite();
    Unit* unit = ConsoleLayerTestAccess::connect(*s.io, 0, 10, "data.txt");
    unit->record.place(" x", 2);
    s.host.failWrites(standardOutput, HostError::noSpace);
    EXPECT_EQ(s.finish(), 0) << "termination keeps the status it had";
    EXPECT_EQ(s.host.err,
              "\r\nrun-time error F6422: CLOSE(data.txt)\r\n- no space left on device\r\n")
        << lastStatementFlags;
    EXPECT_EQ(s.host.out, "line") << "the rest of the closing, the final line end, is skipped";
    EXPECT_EQ(s.host.liveAllocations(), 0u);
  }
}

int handlerRuns = 0;
void raisingHandler(void* process) {
  ++handlerRuns;
  raiseRuntimeError(*static_cast<Process*>(process), heapSpaceLimitExceeded, StatementKind::setup);
}

// An exit handler that raises while termination runs, before the console
// layer's own handler or after it: the report is written once, the other
// handlers still run once (an open line is still ended), the run ends with
// status 1 and nothing leaks.
TEST(Termination, ExitHandlerThatRaises) {
  for (bool beforeTheLayer : {true, false}) {
    const char* what = beforeTheLayer ? "runs before the layer's" : "runs after the layer's";
    LayerSession s;
    handlerRuns = 0;
    auto registerRaisingHandler = [](Process& process) {
      ASSERT_TRUE(process.registerExitHandler(raisingHandler, &process));
    };
    // Handlers run last registered first.
    if (beforeTheLayer) {
      s.start();
      registerRaisingHandler(*s.process);
    } else {
      s.start(registerRaisingHandler);
    }
    writeTexts(*s.io, {"line"});
    EXPECT_EQ(s.finish(), 1) << what;
    EXPECT_EQ(handlerRuns, 1) << what;
    EXPECT_EQ(s.host.err, heapReport) << what;
    EXPECT_EQ(s.host.out, "line\r\n") << what;
    EXPECT_EQ(s.host.liveAllocations(), 0u) << what;
  }
}

}  // namespace
