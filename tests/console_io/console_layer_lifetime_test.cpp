// The console layer's exit handler: the open console line ended once, and a
// failure while numbered units are closed reported without ending anything.
#include <gtest/gtest.h>

#include "console_io/console_layer.h"
#include "console_io/layer_fixture.h"
#include "host/fake_host.h"

// Reaches the layer's unit maker so a test can connect a numbered unit.
class ConsoleLayerTestAccess {
 public:
  static Unit* connect(ConsoleLayer& io, int32_t slot, int32_t number, const char* name) {
    Unit* unit =
        io.makeUnit(name, standardOutput, UnitKind::formattedSequential, consoleBufferSize);
    io.connectNumberedUnit(slot, number, unit);
    return unit;
  }
};

namespace {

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
    unit->recordBuffer[0] = ' ';
    unit->recordBuffer[1] = 'x';
    unit->position = 2;
    unit->hasData = true;
    s.host.failWrites(standardOutput, HostError::noSpace);
    EXPECT_EQ(s.finish(), 0) << "termination keeps the status it had";
    EXPECT_EQ(s.host.err,
              "\r\nrun-time error F6422: CLOSE(data.txt)\r\n- no space left on device\r\n")
        << lastStatementFlags;
    EXPECT_EQ(s.host.out, "line") << "the rest of the closing, the final line end, is skipped";
    EXPECT_EQ(s.host.liveAllocations(), 0u);
  }
}

}  // namespace
