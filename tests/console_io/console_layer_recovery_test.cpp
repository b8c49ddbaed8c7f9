// Raising an error inside a statement: which conditions are reported,
// which statuses come back to the statement, and what the unit keeps; and a
// run-time check raised from below the layer, inside a statement and during
// termination.
#include <gtest/gtest.h>

#include <string>

#include "console_io/layer_fixture.h"
#include "runtime/fixed_text.h"
#include "runtime/raise.h"
#include "runtime/report_texts.h"

namespace {

int32_t flagBits(HandlingFlags flags) {
  return (flags.errors ? readErrorsHandled : 0) | (flags.end ? readEndHandled : 0) |
         (flags.endOfRecord ? readEndOfRecordHandled : 0);
}

struct Raised {
  int32_t status;      // handed back to the statement
  int32_t exitStatus;  // -1 when the process did not end
  std::string err;
  int32_t lastError;
};

// Raises `index` inside a READ on the console whose statement asked for
// `flags` and has already read one item.
Raised raiseInRead(CatalogueIndex index, HandlingFlags flags) {
  LayerSession s;
  s.host.feed("word rest\n");
  s.start();
  ConsoleLayer& io = *s.io;
  std::string variable(4, ' ');
  io.beginRead(defaultInputUnit, nullptr, nullptr, flagBits(flags));
  EXPECT_EQ(io.readText(textOf(variable)), 0);
  Raised raised{0, -1, "", 0};
  try {
    raised.status = ConsoleLayerTestAccess::runStep(
        io, [&] { raiseRuntimeError(io.process(), index, StatementKind::read); });
    const HandlingFlags& left = ConsoleLayerTestAccess::statementFlags(io);
    EXPECT_FALSE(left.errors || left.end || left.endOfRecord)
        << "a raise clears the handling flags";
  } catch (const FakeExit& exit) {
    raised.exitStatus = exit.status;
  }
  raised.err = s.host.err;
  Unit* unit = ConsoleLayerTestAccess::currentUnit(io);
  raised.lastError = unit != nullptr ? unit->lastError : 0;
  return raised;
}

TEST(RaiseRuntimeError, ReportOrStatusByHandlingFlags) {
  const HandlingFlags none{}, errors{true, false, false}, end{false, true, false},
      endOfRecord{false, false, true};
  const std::string invalidIntegerReport =
      "\r\nrun-time error F6101: READ(CON)\r\n- invalid INTEGER\r\n";
  struct Case {
    const char* what;
    CatalogueIndex index;
    HandlingFlags flags;
    int32_t status;
    int32_t exitStatus;
    bool reported;
    int32_t lastError;  // checked where the process goes on
  } cases[] = {
      {"end of file, unhandled", endOfFileEncountered, none, 0, 1, true, 6501},
      {"end of file, end handled", endOfFileEncountered, end, -1, -1, false, 6501},
      {"end of file, errors handled", endOfFileEncountered, errors, -1, -1, false, 6501},
      {"end of file, only end of record handled", endOfFileEncountered, endOfRecord, 0, 1, true,
       6501},
      {"beyond end of file, end handled", beyondEndOfFile, end, -1, -1, false, 6405},
      {"invalid integer, end handled", invalidInteger, end, 0, 1, true, 6101},
      {"invalid integer, errors handled", invalidInteger, errors, 6101, -1, false, 6101},
      {"end of record, unhandled", endOfRecordEncountered, none, 0, 1, true, -2},
      {"end of record, end of record handled", endOfRecordEncountered, endOfRecord, -2, -1, false,
       -2},
      {"end of record, end handled", endOfRecordEncountered, end, -2, -1, false, -2},
  };
  for (const Case& c : cases) {
    Raised raised = raiseInRead(c.index, c.flags);
    EXPECT_EQ(raised.status, c.status) << c.what;
    EXPECT_EQ(raised.exitStatus, c.exitStatus) << c.what;
    EXPECT_EQ(!raised.err.empty(), c.reported) << c.what;
    if (c.exitStatus == -1) {
      // Once the process has ended its units are gone; before, the unit
      // keeps the number of its last error.
      EXPECT_EQ(raised.lastError, c.lastError) << c.what;
    }
  }
  EXPECT_EQ(raiseInRead(invalidInteger, none).err, invalidIntegerReport);
}

// Where a handled error is raised decides what follows: only inside a step
// of the statement (an item call, or its end) does a RecoveryPoint wait for
// the status.  Raised outside one, while the statement's flags would handle
// it (between its begin and its first item, between two items), or after
// the statement has ended (as the pause raises), it is reported and ends
// the run.
TEST(RaiseRuntimeError, WhereTheRaiseHappensDecidesWhatFollows) {
  const std::string endOfFileReport =
      "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n";
  enum class Where { insideAnItem, beforeTheFirstItem, betweenItems, afterTheStatement };
  struct Case {
    const char* what;
    Where where;
    int32_t exitStatus;  // -1: the run goes on
    std::string report;
  } cases[] = {
      {"inside an item call", Where::insideAnItem, -1, ""},
      // No unit is known before the first item, so the report names none.
      {"after begin, before the first item", Where::beforeTheFirstItem, 1,
       "\r\nrun-time error F6501\r\n- end of file encountered\r\n"},
      {"between two items", Where::betweenItems, 1, endOfFileReport},
      {"after the statement ended", Where::afterTheStatement, 1, endOfFileReport},
  };
  for (const Case& c : cases) {
    LayerSession s;
    s.host.feed(c.where == Where::insideAnItem ? "Ali" : "Ali Veli\n");
    std::string first(10, ' '), second(10, ' ');
    int32_t itemStatus = 0;
    int32_t exitStatus = s.run([&](ConsoleLayer& io) {
      io.beginRead(defaultInputUnit, nullptr, nullptr, readErrorsHandled | readEndHandled);
      if (c.where == Where::beforeTheFirstItem)
        raiseRuntimeError(io.process(), endOfFileEncountered, StatementKind::setup);
      io.readText(textOf(first));
      if (c.where == Where::betweenItems)
        raiseRuntimeError(io.process(), endOfFileEncountered, StatementKind::read);
      // Inside an item: the input has ended, so this item meets end of file.
      itemStatus = io.readText(textOf(second));
      io.endRead();
      if (c.where == Where::afterTheStatement)
        raiseRuntimeError(io.process(), endOfFileEncountered, StatementKind::read);
    });
    EXPECT_EQ(exitStatus, c.exitStatus) << c.what;
    EXPECT_EQ(s.host.err, c.report) << c.what;
    if (c.where == Where::insideAnItem) {
      EXPECT_EQ(itemStatus, statusEndOfFile) << c.what;
      EXPECT_EQ(first, "Ali       ") << c.what;
    }
  }
}

TEST_F(LayerFixture, RaiseForgetsEndOfFileAndDropsTheSharedLine) {
  host.useTerminal();
  host.typeLine("abc def\n");
  start();
  std::string variable(3, ' ');
  io->beginRead(defaultInputUnit, nullptr, nullptr, readEndHandled);
  ASSERT_EQ(io->readText(textOf(variable)), 0);
  Unit* unit = ConsoleLayerTestAccess::currentUnit(*io);
  ASSERT_EQ(unit, io->consoleInputUnit());
  ASSERT_GT(unit->record.position(), 0) << "the rest of the line is still buffered";
  unit->atEndOfFile = true;
  unit->record.place("x", 1);
  EXPECT_EQ(
      ConsoleLayerTestAccess::runStep(
          *io,
          [&] { raiseRuntimeError(io->process(), endOfFileEncountered, StatementKind::read); }),
      statusEndOfFile);
  EXPECT_FALSE(unit->atEndOfFile);
  EXPECT_FALSE(unit->record.hasData());
  EXPECT_EQ(unit->record.position(), 0);
  EXPECT_TRUE(unit->record.empty());
}

// While termination runs a report ends nothing more: a statement that
// fails then has its error reported and still returns the status.
TEST(RaiseRuntimeError, ReportedWhileTerminationRunsTheStatementComesBack) {
  LayerSession s;  // no input: the first item meets end of file
  std::string name(4, ' ');
  int32_t itemStatus = 0;
  int32_t exitStatus = s.run([&](ConsoleLayer& io) {
    io.process().markTerminationRunning();
    io.beginRead(defaultInputUnit);
    itemStatus = io.readText(textOf(name));
    io.endRead();
  });
  EXPECT_EQ(exitStatus, -1) << "the run went on";
  EXPECT_EQ(itemStatus, statusEndOfFile);
  EXPECT_EQ(s.host.err, "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n");
}

// A check whose raise comes back leaves the target alone, and the program
// goes on: inside a statement that handles its errors nothing is reported
// and the statement still writes its record.
TEST(CheckedDesignation, HandledByTheStatementInProgress) {
  LayerSession s;
  std::string target = "0123456789", source = "abc", word = "after";
  int32_t status = s.run([&](ConsoleLayer& io) {
    io.beginWrite(defaultOutputUnit, nullptr, writeErrorsHandled);
    assignCheckedText(io.process(), textOf(target), 1, 3, textOf(source), 1, 4);
    io.writeText(textOf(word));
    EXPECT_EQ(io.endWrite(), 0);
  });
  EXPECT_EQ(status, -1) << "the run went on";
  EXPECT_EQ(s.host.err, "");
  EXPECT_EQ(s.host.out, "after");
  EXPECT_EQ(target, "0123456789");
}

// A check that comes back has spent the statement's handling, as any
// handled raise does: a second failing check in the same statement is
// reported and ends the run.
TEST(CheckedDesignation, AHandledCheckSpendsTheHandling) {
  LayerSession s;
  std::string value = "abc";
  int32_t checksBack = 0;
  int32_t status = s.run([&](ConsoleLayer& io) {
    io.beginWrite(defaultOutputUnit, nullptr, writeErrorsHandled);
    for (int i = 0; i < 2; ++i) {
      checkedPiece(io.process(), textOf(value), 2, 4);
      ++checksBack;
    }
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(checksBack, 1);
  EXPECT_EQ(s.host.err, substringReport);
}

// Once termination runs, a reported check no longer ends the process: the
// exit handler that made it goes on, and the run keeps its status.
TEST(CheckedDesignation, ReportedDuringTerminationComesBack) {
  struct Context {
    Process* process;
    bool wentOn = false;
  };
  LayerSession s;
  Context context{};
  // Registered before the console layer's handler, so it runs after it.
  s.start([&context](Process& process) {
    context.process = &process;
    process.registerExitHandler(
        [](void* raw) {
          auto* c = static_cast<Context*>(raw);
          std::string value = "abc";
          EXPECT_FALSE(checkedPiece(*c->process, textOf(value), 2, 4).has_value());
          c->wentOn = true;
        },
        &context);
  });
  EXPECT_EQ(s.finish(), 0);
  EXPECT_TRUE(context.wentOn);
  EXPECT_EQ(s.host.err, substringReport);
}

}  // namespace
