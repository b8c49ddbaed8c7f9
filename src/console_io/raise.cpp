// Raising a run-time error inside the console layer, and the handler
// through which the process hands its raises to the layer.
#include "console_io/raise.h"

#include "runtime/process.h"

namespace {

// The unit's state after an error: pending output and end of file are
// forgotten, and a shared console drops the rest of its input line so the
// next statement starts on a fresh one.  A record that failed had its
// control bytes counted as written already; the next record must write its
// own.
void resetUnitAfterError(ConsoleLayer& io, Unit& unit, int32_t lastError) {
  if (unit.kind == UnitKind::formattedSequential) {
    unit.hasData = false;
    unit.controlDone = false;
    unit.atEndOfFile = false;
    if (io.consoleIsShared() && &unit == io.consoleInputUnit()) {
      unit.position = 0;
      unit.lastIndex = -1;
    }
  }
  unit.lastError = lastError;
}

// Everything a raise does before control leaves the raising code: the
// unit's reset, the report, the end of the process when nothing may come
// back.  Returns the status to hand on.  `statusWanted` is false for a
// run-time check, which comes back to its caller and needs no
// RecoveryPoint.
int32_t settleRaise(ConsoleLayer& io, int32_t index, StatementKind kind, bool statusWanted) {
  Process& process = io.process();
  if (index == abandonStatement) {
    if (io.insideRecoveryPoint())
      return statusAbandoned;
    process.exitProgram(1);
  }
  bool endOfRecord = index == endOfRecordEncountered || index == endOfRecordOverflow;
  if (index == endOfRecordOverflow)
    index = directRecordOverflow;
  bool endOfFile = index == endOfFileEncountered || index == beyondEndOfFile;

  Unit* unit = kindShowsUnit(kind) ? io.currentUnit() : nullptr;
  RuntimeError error = describeRuntimeError(index, kind, unit != nullptr ? unit->name : nullptr);
  if (unit != nullptr)
    resetUnitAfterError(io, *unit, endOfRecord ? statusEndOfRecord : error.number);

  HandlingFlags& flags = io.statementFlags();
  bool handled =
      flags.errors || (endOfFile && flags.end) || (endOfRecord && (flags.end || flags.endOfRecord));
  // A status can only be handed back where a RecoveryPoint waits for it.
  bool canComeBack = !statusWanted || io.insideRecoveryPoint();
  bool reported = !handled || !canComeBack;
  if (reported) {
    writeErrorReport(io.host(), error);
    if (!process.terminationRunning() || !canComeBack)
      process.exitProgram(1);
  }
  flags = HandlingFlags{};
  return endOfFile ? statusEndOfFile : endOfRecord ? statusEndOfRecord : error.number;
}

// The process's error handler while the layer exists.
void raiseInConsoleLayer(void* layer, int32_t index, StatementKind kind) {
  ConsoleLayer& io = *static_cast<ConsoleLayer*>(layer);
  if (kind == StatementKind::runtimeCheck) {
    raiseRuntimeCheck(io, index);
    return;
  }
  raiseRuntimeError(io, index, kind);
}

}  // namespace

void installRaise(ConsoleLayer& io) { io.process().setErrorHandler(raiseInConsoleLayer, &io); }

void removeRaise(Process& process) { process.setErrorHandler(nullptr, nullptr); }

void raiseRuntimeError(ConsoleLayer& io, int32_t index, StatementKind kind) {
  throw StatementAbandoned{settleRaise(io, index, kind, true)};
}

void raiseRuntimeCheck(ConsoleLayer& io, int32_t index) {
  settleRaise(io, index, StatementKind::runtimeCheck, false);
}
