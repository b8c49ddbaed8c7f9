// Start-up and termination: fatal start-up messages, exit statuses, the
// exit-handler list, the console exit handler, and a sweep that makes each
// allocation of a whole run fail in turn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console_io/console_layer.h"
#include "console_io/layer_fixture.h"
#include "dialog/greeting_dialog.h"
#include "dialog/run_in_process.h"
#include "host/fake_host.h"
#include "runtime/process.h"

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

const char* const fatalMessages[] = {
    "\r\nruntime error R6008\r\n- not enough space for arguments\r\n",
    "\r\nruntime error R6009\r\n- not enough space for environment\r\n",
    "\r\nruntime error R6024\r\n- not enough space for _onexit/atexit table\r\n",
    "\r\nruntime error R6026\r\n- not enough space for stdio initialization\r\n",
    "\r\nruntime error R6027\r\n- not enough space for lowio initialization\r\n",
};

const std::string heapReport = "\r\nrun-time error F6700\r\n- heap space limit exceeded\r\n";

TEST(FatalStartup, MessagesAndStatus) {
  const FatalStartupCode codes[] = {fatalNoSpaceForArguments, fatalNoSpaceForEnvironment,
                                    fatalNoSpaceForExitTable, fatalNoSpaceForStreams,
                                    fatalNoSpaceForHandles};
  for (int i = 0; i < 5; ++i) {
    FakeHost host;
    Process process(host);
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

TEST(FatalStartup, StreamTableFallsBackToTwentyEntries) {
  // Allocations of start-up: handle table, arguments, environment, exit
  // list, stream table (then its fallback).
  FakeHost alone;
  alone.feed("Ali\nVeli\n1985\n\n");
  alone.failAllocation(5);
  EXPECT_EQ(runGreeting(alone), 0) << "the smaller table is enough";

  FakeHost both;
  both.failAllocation(5);
  both.failAllocation(6);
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

TEST(Termination, EnvironmentLeavesOutEqualsEntriesAndIgnoresCase) {
  FakeHost host;
  host.setEnvironment({"=C:=C:\\work", "ComSpec=/bin/interp", "PATH=/usr/bin"});
  Process process(host);
  process.startUp();
  EXPECT_STREQ(process.environmentValue("COMSPEC"), "/bin/interp");
  EXPECT_STREQ(process.environmentValue("path"), "/usr/bin");
  EXPECT_EQ(process.environmentValue("PAT"), nullptr);
  EXPECT_EQ(process.environmentValue("C:"), nullptr) << "entries beginning with = are left out";
}

int order[40];
int ran = 0;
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
  EXPECT_EQ(host.allocations - before, 2);
  int32_t status = 0;
  try {
    process.exitProgram(3);
  } catch (const FakeExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 3);
  ASSERT_EQ(ran, 37);
  for (int i = 0; i < 37; ++i)
    EXPECT_EQ(order[i], 36 - i);
  EXPECT_EQ(host.liveAllocations(), 0u);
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

TEST_F(LayerFixture, ErrorWhileClosingIsReportedAndEndsNothing) {
  start();
  writeTexts(*io, {"line"});
  Unit* unit = ConsoleLayerTestAccess::connect(*io, 0, 10, "data.txt");
  unit->recordBuffer[0] = ' ';
  unit->recordBuffer[1] = 'x';
  unit->position = 2;
  unit->hasData = true;
  host.failWrites(standardOutput, HostError::noSpace);
  EXPECT_EQ(finish(), 0) << "termination keeps the status it had";
  EXPECT_EQ(host.err, "\r\nrun-time error F6422: CLOSE(data.txt)\r\n- no space left on device\r\n");
  EXPECT_EQ(host.out, "line") << "the rest of the closing, the final line end, is skipped";
  EXPECT_EQ(host.liveAllocations(), 0u);
}

int handlerRuns = 0;
void raisingHandler(void* process) {
  ++handlerRuns;
  static_cast<Process*>(process)->raise(heapSpaceLimitExceeded, StatementKind::setup);
}

// An exit handler that raises while termination runs, before the console
// layer's own handler or after it: the report is written once, the other
// handlers still run once (an open line is still ended), the run ends with
// status 1 and nothing leaks.
TEST(Termination, ExitHandlerThatRaises) {
  for (bool beforeTheLayer : {true, false}) {
    const char* what = beforeTheLayer ? "runs before the layer's" : "runs after the layer's";
    FakeHost host;
    int32_t status = -1;
    handlerRuns = 0;
    try {
      Process process(host);
      process.startUp();
      ConsoleLayer io(process);
      // Handlers run last registered first.
      if (!beforeTheLayer) {
        ASSERT_TRUE(process.registerExitHandler(raisingHandler, &process));
      }
      io.initialise();
      if (beforeTheLayer) {
        ASSERT_TRUE(process.registerExitHandler(raisingHandler, &process));
      }
      writeTexts(io, {"line"});
      process.exitProgram(0);
    } catch (const FakeExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 1) << what;
    EXPECT_EQ(handlerRuns, 1) << what;
    EXPECT_EQ(host.err, heapReport) << what;
    EXPECT_EQ(host.out, "line\r\n") << what;
    EXPECT_EQ(host.liveAllocations(), 0u) << what;
  }
}

TEST(ErrorReport, LayoutOfEveryStatementKind) {
  struct Case {
    StatementKind kind;
    const char* expected;
  } cases[] = {
      {StatementKind::unnamed, "\r\nrun-time error F6501: (CON)\r\n- t\r\n"},
      {StatementKind::close, "\r\nrun-time error F6501: CLOSE(CON)\r\n- t\r\n"},
      {StatementKind::write, "\r\nrun-time error F6501: WRITE(CON)\r\n- t\r\n"},
      {StatementKind::endfile, "\r\nrun-time error F6501: ENDFILE(CON)\r\n- t\r\n"},
      {StatementKind::inquire, "\r\nrun-time error F6501: INQUIRE(CON)\r\n- t\r\n"},
      {StatementKind::locking, "\r\nrun-time error F6501: LOCKING(CON)\r\n- t\r\n"},
      {StatementKind::open, "\r\nrun-time error F6501: OPEN(CON)\r\n- t\r\n"},
      {StatementKind::read, "\r\nrun-time error F6501: READ(CON)\r\n- t\r\n"},
      {StatementKind::rewind, "\r\nrun-time error F6501: REWIND(CON)\r\n- t\r\n"},
      {StatementKind::backspace, "\r\nrun-time error F6501: BACKSPACE(CON)\r\n- t\r\n"},
      {StatementKind::eof, "\r\nrun-time error F6501: EOF(CON)\r\n- t\r\n"},
      {StatementKind::runtimeCheck, "\r\nrun-time error F6501: $DEBUG\r\n- t\r\n"},
      {StatementKind::allocate, "\r\nrun-time error F6501: ALLOCATE\r\n- t\r\n"},
      {StatementKind::deallocate, "\r\nrun-time error F6501: DEALLOCATE\r\n- t\r\n"},
      {StatementKind::threadStart, "\r\nrun-time error F6501: BEGINTHREAD\r\n- t\r\n"},
      {StatementKind::math, "\r\nrun-time error M6501: MATH\r\n- t\r\n"},
      {StatementKind::setup, "\r\nrun-time error F6501\r\n- t\r\n"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    RuntimeError error{73, 6501, c.kind == StatementKind::math ? 'M' : 'F', c.kind, "CON", {}};
    error.text.bytes[0] = 't';
    error.text.length = 1;
    writeErrorReport(host, error);
    EXPECT_EQ(host.err, c.expected);
  }
  FakeHost host;
  RuntimeError empty{73, 6501, 'F', StatementKind::read, "CON", {}};
  writeErrorReport(host, empty);
  EXPECT_EQ(host.err, "\r\nrun-time error F6501: READ(CON)\r\n\r\n")
      << "an empty text drops the dash";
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
  EXPECT_EQ(fatalReports, 4) << "handle table, arguments, environment, exit list";
  EXPECT_EQ(survived, 2) << "stream table and command line";
  EXPECT_EQ(heapReports, total - 6);
}

}  // namespace
