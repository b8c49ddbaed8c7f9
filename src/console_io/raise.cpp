// Raising a run-time error inside the console layer.
#include "console_io/raise.h"

#include "runtime/process.h"

namespace {

// The unit's state after an error: pending output and end of file are
// forgotten, and a shared console drops the rest of its input line so the
// next statement starts on a fresh one.
void resetUnitAfterError(ConsoleLayer& io, Unit& unit, int32_t lastError) {
  if (unit.kind == static_cast<int32_t>(UnitKind::formattedSequential)) {
    unit.hasData = false;
    unit.atEndOfFile = false;
    if (io.consoleIsShared() && &unit == io.consoleInputUnit()) {
      unit.position = 0;
      unit.lastIndex = -1;
    }
  }
  unit.lastError = lastError;
}

}  // namespace

void raiseRuntimeError(ConsoleLayer& io, int32_t index, StatementKind kind) {
  Process& process = io.process();
  if (index == abandonStatement) {
    if (io.insideRecoveryPoint())
      throw StatementAbandoned{statusAbandoned};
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

  HandlingFlags& flags = io.statement().flags;
  bool handled = flags.errors || (endOfFile && flags.end) ||
                 (endOfRecord && (flags.end || flags.endOfRecord));
  // A status can only be handed back where a RecoveryPoint waits for it.
  bool reported = !handled || !io.insideRecoveryPoint();
  if (reported) {
    writeErrorReport(io.host(), error);
    if (!process.terminationRunning() || !io.insideRecoveryPoint())
      process.exitProgram(1);
  }
  int32_t status = endOfFile ? statusEndOfFile : endOfRecord ? statusEndOfRecord : error.number;
  flags = HandlingFlags{};
  throw StatementAbandoned{status};
}
