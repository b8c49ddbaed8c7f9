// What the console layer's recovery points make of a raised error.  Each
// first settles the unit the failing step worked on.  Then a statement's
// step and the exit handler's closing leave the rest to settleRaisedError
// (runtime/raise.h), the first with the statement's handling, the second
// with none; the outermost point, around the main program, has the error
// reported and ends the process.
#include "console_io/console_layer.h"

#include "runtime/process.h"

// The unit's state after an error: pending output and end of file are
// forgotten, and a shared console drops the rest of its input line so the
// next statement starts on a fresh one.  A record that failed had its
// control bytes counted as written already; the next record must write its
// own.  Returns the name the report shows, or nullptr when its kind shows
// none.
const char* ConsoleLayer::settleUnitAfterError(const RaisedError& raised) {
  Unit* unit = kindShowsUnit(raised.kind) ? currentUnit_ : nullptr;
  if (unit == nullptr)
    return nullptr;
  if (unit->kind == UnitKind::formattedSequential) {
    unit->record.dropOutput();
    unit->controlDone = false;
    unit->atEndOfFile = false;
    if (consoleIsShared() && unit == consoleInputUnit())
      unit->record.reset();
  }
  bool endOfRecord = raised.error == endOfRecordEncountered;
  unit->lastError = endOfRecord ? statusEndOfRecord : runtimeErrorNumber(raised.error);
  return unit->name;
}

// Out of line and cold: the steps that catch an error should not pay for
// what follows one.
[[gnu::cold]] int32_t ConsoleLayer::settleStatementError(const RaisedError& raised) {
  settleRaisedError(process_, raised, settleUnitAfterError(raised), &statement_.flags);
  return statusOfError(raised.error);
}

void ConsoleLayer::endAfterError(const RaisedError& raised) {
  reportRaisedError(process_, raised, settleUnitAfterError(raised));
  process_.exitProgram(1);
}
