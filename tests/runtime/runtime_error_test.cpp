// The layout of an error report under each statement kind.
#include "runtime/runtime_error.h"

#include <gtest/gtest.h>

#include "host/fake_host.h"

namespace {

// Passes writeErrorReport one error per statement kind and compares all the output collected in
// the fake host's err with the full expected report. The table holds three header shapes:
// input/output kinds end with the unit name in parentheses, others show a word alone, and setup
// stops after the number. A last case reports an error with no text.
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
    // A new host per row keeps err to a single report, which the exact comparison needs.
    FakeHost host;
    // CON is supplied for every kind, so rows such as ALLOCATE also check that the unit name is
    // left out there.
    RuntimeError error{73, 6501, c.kind == StatementKind::math ? 'M' : 'F', c.kind, "CON", {}};
    error.text.bytes[0] = 't';
    error.text.length = 1;
    writeErrorReport(host, error);
    EXPECT_EQ(host.err, c.expected);
  }
  FakeHost host;
  // With no text set, the second line keeps its line end, so two "\r\n" pairs close the report.
  RuntimeError empty{73, 6501, 'F', StatementKind::read, "CON", {}};
  writeErrorReport(host, empty);
  EXPECT_EQ(host.err, "\r\nrun-time error F6501: READ(CON)\r\n\r\n")
      << "an empty text drops the dash";
}

}  // namespace
