// The statement frame: captured items, nested statements, begin checks,
// handled errors, and how input statements treat the console's open line.
#include <gtest/gtest.h>

#include <string>

#include "console_io/layer_fixture.h"
#include "runtime/report_texts.h"

namespace {

TEST_F(LayerFixture, TextIsCapturedWhenItIsNamed) {
  start();
  std::string name = "Ali";
  io->beginWrite(defaultOutputUnit);
  io->writeText(textOf(name));
  name = "Bob";
  io->endWrite();
  EXPECT_EQ(host.out, "Ali");
}

// An item whose value comes from a function that writes a record itself.
TEST_F(LayerFixture, NestedStatementWritesItsRecordFirst) {
  start();
  std::string outer = "outer";
  io->beginWrite(defaultOutputUnit);
  io->writeText(textOf(outer));
  writeTexts(*io, {"inner"});
  io->writeInt32(5);
  io->endWrite();
  EXPECT_EQ(host.out, "inner\r\nouter          5");
}

TEST_F(LayerFixture, TenSuspendedStatementsAreTooMany) {
  start();
  int32_t status = run([](ConsoleLayer& io) {
    for (int i = 0; i < 11; ++i)
      io.beginWrite(defaultOutputUnit);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(host.err, heapReport);
}

TEST_F(LayerFixture, BeginChecks) {
  struct Case {
    const char* what;
    bool read;
    int32_t unit;
    const char* advance;
    bool size;
    const char* report;  // "" when the statement is accepted
  } cases[] = {
      {"unit 40000", false, 40000, nullptr, false,
       "\r\nrun-time error F6314\r\n- illegal unit number\r\n"},
      {"input code on output", false, defaultInputUnit, nullptr, false,
       "\r\nrun-time error F6314\r\n- illegal unit number\r\n"},
      {"advance no with a blank", false, defaultOutputUnit, "no ", false, ""},
      {"advance Yes", true, defaultInputUnit, "Yes", false, ""},
      {"advance maybe", false, defaultOutputUnit, "maybe", false,
       "\r\nrun-time error F6999\r\n- illegal 'advance' value\r\n"},
      {"size with advance yes", true, defaultInputUnit, "YES", true,
       "\r\nrun-time error F6800\r\n- SIZE specifier only allowed with ADVANCE = NO\r\n"},
      {"size with advance no", true, defaultInputUnit, "NO", true, ""},
  };
  for (const Case& c : cases) {
    LayerSession s;
    s.host.feed("1\n");
    std::string advance = c.advance != nullptr ? c.advance : "";
    FixedText advanceText = textOf(advance);
    int32_t size = 0;
    int32_t status = s.run([&](ConsoleLayer& io) {
      const FixedText* given = c.advance != nullptr ? &advanceText : nullptr;
      if (c.read) {
        io.beginRead(c.unit, given, c.size ? &size : nullptr);
        io.endRead();
      } else {
        io.beginWrite(c.unit, given);
        io.endWrite();
      }
    });
    EXPECT_EQ(s.host.err, c.report) << c.what;
    EXPECT_EQ(status, *c.report != '\0' ? 1 : -1) << c.what;
    if (*c.report != '\0') {
      EXPECT_EQ(s.host.out, "") << c.what << ": nothing is written";
    }
  }
}

// A statement's set-up refuses a unit of a kind that takes no formatted
// statement, and a unit already beyond its end of file; the report names
// the unit.
TEST(StatementSetUp, RefusesTheUnitItCannotUse) {
  struct Case {
    const char* what;
    bool read;
    const char* report;
  } cases[] = {
      {"a unit of another kind", false,
       "\r\nrun-time error F6200: WRITE(data)\r\n- formatted I/O not consistent with OPEN "
       "options\r\n"},
      {"beyond end of file", true,
       "\r\nrun-time error F6405: READ(CON)\r\n- external I/O illegal beyond end of file\r\n"},
  };
  for (const Case& c : cases) {
    LayerSession s;
    s.host.feed("1\n");
    s.start();
    int32_t value = 0;
    int32_t status = s.run([&](ConsoleLayer& io) {
      if (c.read) {
        io.consoleInputUnit()->atEndOfFile = true;
        io.beginRead(defaultInputUnit);
        io.readInt32(value);
      } else {
        Unit* unit = ConsoleLayerTestAccess::connect(io, 0, 10, "data");
        unit->kind = UnitKind{static_cast<int32_t>(highestFormattedKind) + 1};
        io.beginWrite(10);
        io.endWrite();
      }
    });
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(s.host.err, c.report) << c.what;
    EXPECT_EQ(value, 0) << c.what;
  }
}

TEST_F(LayerFixture, HandledErrorsReturnTheirStatus) {
  host.feed("abc\n");
  start();
  int32_t value = 0;
  ASSERT_EQ(run([&](ConsoleLayer& io) {
              EXPECT_EQ(io.beginRead(defaultInputUnit, nullptr, nullptr, readErrorsHandled), 0);
              EXPECT_EQ(io.readInt32(value), 6101);
              EXPECT_EQ(io.readInt32(value), 6101) << "later items return the earlier status";
              EXPECT_EQ(io.endRead(), 6101);
              // End of input handled: status -1, and the unit can be read again.
              EXPECT_EQ(io.beginRead(defaultInputUnit, nullptr, nullptr, readEndHandled), 0);
              EXPECT_EQ(io.readInt32(value), -1);
              EXPECT_EQ(io.endRead(), -1);
              // A write refused for space, handled by the statement.
              host.failWrites(standardOutput, HostError::noSpace);
              EXPECT_EQ(io.beginWrite(defaultOutputUnit, nullptr, writeErrorsHandled), 0);
              std::string text = "x";
              io.writeText(textOf(text));
              EXPECT_EQ(io.endWrite(), 6422);
              // Handled begin errors come back from the begin and from the end.
              EXPECT_EQ(io.beginWrite(40000, nullptr, writeErrorsHandled), 6314);
              EXPECT_EQ(io.endWrite(), 6314);
              // The ends of the range pass the begin; connected to nothing,
              // they fail when the statement runs.
              for (int32_t unit : {32767, -32767}) {
                EXPECT_EQ(io.beginWrite(unit, nullptr, writeErrorsHandled), 0) << unit;
                EXPECT_EQ(io.endWrite(), 6314) << unit;
              }
              EXPECT_EQ(io.beginWrite(-32768, nullptr, writeErrorsHandled), 6314);
              EXPECT_EQ(io.endWrite(), 6314);
            }),
            -1);
  EXPECT_EQ(host.err, "") << "handled errors are not reported";
}

// A record whose write failed, with the failure handled, must not eat the
// line break of the record after it.
TEST(HandledWriteFailure, NextRecordKeepsItsLineBreak) {
  for (HostError failure : {HostError::noSpace, HostError::accessDenied}) {
    LayerSession s;
    s.start();
    writeTexts(*s.io, {"one"});
    s.host.failWrites(standardOutput, failure);
    s.io->beginWrite(defaultOutputUnit, nullptr, writeErrorsHandled);
    std::string two = "two";
    s.io->writeText(textOf(two));
    EXPECT_NE(s.io->endWrite(), 0);
    s.host.stopFailingWrites(standardOutput);
    writeTexts(*s.io, {"three"});
    writeTexts(*s.io, {"four"});
    EXPECT_EQ(s.host.out, "one\r\nthree\r\nfour");
  }
}

// From a file one block holds several lines; a statement that takes its
// own error leaves the lines after its record in the block for the next.
TEST_F(LayerFixture, AHandledErrorKeepsTheRestOfTheBlock) {
  host.feed("abc\n5\n");
  start();
  int32_t value = 0;
  ASSERT_EQ(run([&](ConsoleLayer& io) {
              io.beginRead(defaultInputUnit, nullptr, nullptr, readErrorsHandled);
              EXPECT_EQ(io.readInt32(value), 6101);
              EXPECT_EQ(io.endRead(), 6101);
              io.beginRead(defaultInputUnit);
              EXPECT_EQ(io.readInt32(value), 0);
              EXPECT_EQ(io.endRead(), 0);
            }),
            -1);
  EXPECT_EQ(value, 5);
}

TEST_F(LayerFixture, EndHandledStillReportsOtherErrors) {
  host.feed("abc\n");
  start();
  int32_t value = 0;
  int32_t status = run([&](ConsoleLayer& io) {
    io.beginRead(defaultInputUnit, nullptr, nullptr, readEndHandled | readEndOfRecordHandled);
    io.readInt32(value);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(host.err, "\r\nrun-time error F6101: READ(CON)\r\n- invalid INTEGER\r\n");
}

TEST_F(LayerFixture, SharedConsoleEndsTheOpenLineBeforeWaiting) {
  host.useTerminal();
  host.typeLine("Ali\n");
  host.typeLine("Veli\n");
  start();
  std::string first(10, ' '), second(10, ' ');
  writeTexts(*io, {"Adiniz:"});
  io->beginRead(defaultInputUnit);
  io->readText(textOf(first));
  io->endRead();
  EXPECT_EQ(host.out, "Adiniz:\r\n");
  io->beginRead(defaultInputUnit);
  io->readText(textOf(second));
  io->endRead();
  EXPECT_EQ(host.out, "Adiniz:\r\n") << "the first input statement closed the line";
  writeTexts(*io, {"next"});
  EXPECT_EQ(host.out, "Adiniz:\r\nnext");
  EXPECT_EQ(first, "Ali       ");
  EXPECT_EQ(second, "Veli      ");
}

TEST_F(LayerFixture, SplitConsoleInputWritesNothing) {
  host.feed("Ali\n");
  start();
  std::string name(10, ' ');
  writeTexts(*io, {"Adiniz:"});
  io->beginRead(defaultInputUnit);
  io->readText(textOf(name));
  io->endRead();
  EXPECT_EQ(host.out, "Adiniz:");
  writeTexts(*io, {"next"});
  EXPECT_EQ(host.out, "Adiniz:\r\nnext") << "the output line stayed open";
}

// Even after a statement whose last value ended its line already.
TEST_F(LayerFixture, InputStatementWithoutItemsDropsOneLine) {
  host.useTerminal();
  host.typeLine("first\n");
  host.typeLine("skipped\n");
  host.typeLine("kept\n");
  start();
  std::string first(10, ' '), name(10, ' ');
  io->beginRead(defaultInputUnit);
  io->readText(textOf(first));
  io->endRead();
  io->beginRead(defaultInputUnit);
  io->endRead();
  io->beginRead(defaultInputUnit);
  io->readText(textOf(name));
  io->endRead();
  EXPECT_EQ(first, "first     ");
  EXPECT_EQ(name, "kept      ");
}

// Calls of the other direction inside a statement do nothing: an input
// statement's items are not records to write, and an output statement has
// no line to read.  The statement then ends as it would have.
TEST_F(LayerFixture, CallsOfTheOtherDirectionDoNothing) {
  host.feed("12 ab\nnext\n");
  start();
  std::string text = "xyz";
  std::string name(4, ' ');
  int32_t value = 0;
  io->beginRead(defaultInputUnit);
  io->readInt32(value);
  io->writeText(textOf(text));
  io->writeInt32(7);
  EXPECT_EQ(io->endWrite(), 0);
  io->readText(textOf(name));
  EXPECT_EQ(io->endRead(), 0);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(name, "ab  ");
  EXPECT_EQ(host.out, "") << "an input statement writes nothing";

  io->beginWrite(defaultOutputUnit);
  io->writeText(textOf(text));
  EXPECT_EQ(io->readText(textOf(name)), 0);
  EXPECT_EQ(io->readInt32(value), 0);
  EXPECT_EQ(io->endRead(), 0);
  io->writeInt32(7);
  EXPECT_EQ(io->endWrite(), 0);
  EXPECT_EQ(host.out, "xyz          7");
  EXPECT_EQ(name, "ab  ");
  EXPECT_EQ(value, 12);

  io->beginRead(defaultInputUnit);
  io->readText(textOf(name));
  io->endRead();
  EXPECT_EQ(name, "next") << "the output statement read no line";
}

TEST_F(LayerFixture, NumberedUnitsFiveAndSixAreTheConsole) {
  host.feed("42\n");
  start();
  int32_t value = 0;
  io->beginRead(5);
  io->readInt32(value);
  io->endRead();
  std::string text = "six";
  io->beginWrite(6);
  io->writeText(textOf(text));
  io->endWrite();
  EXPECT_EQ(value, 42);
  EXPECT_EQ(host.out, "six");
  EXPECT_EQ(run([](ConsoleLayer& io) {
              io.beginWrite(7);
              io.endWrite();
            }),
            1)
      << "no other numbered unit is connected";
}

}  // namespace
