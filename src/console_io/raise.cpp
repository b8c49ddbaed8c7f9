// The console layer's part in a raise, and the handler through which the
// process hands its raises to the layer.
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

// Everything the layer does before the process decides on a raise: the
// unit's reset, and what the statement in progress would make of it.
RaiseSetting settleInConsoleLayer(void* layer, const RaiseRequest& request) {
  ConsoleLayer& io = *static_cast<ConsoleLayer*>(layer);
  bool endOfRecord = request.error == endOfRecordEncountered;
  bool endOfFile = request.error == endOfFileEncountered || request.error == beyondEndOfFile;
  int32_t number = runtimeErrorNumber(request.error);

  RaiseSetting setting;
  Unit* unit = kindShowsUnit(request.kind) ? io.currentUnit() : nullptr;
  if (unit != nullptr) {
    setting.unitName = unit->name;
    resetUnitAfterError(io, *unit, endOfRecord ? statusEndOfRecord : number);
  }
  const HandlingFlags& flags = io.statementFlags();
  setting.handled =
      flags.errors || (endOfFile && flags.end) || (endOfRecord && (flags.end || flags.endOfRecord));
  setting.recoveryPointWaits = io.insideRecoveryPoint();
  setting.status = endOfFile ? statusEndOfFile : endOfRecord ? statusEndOfRecord : number;
  return setting;
}

// A raise that did not end the process has used the statement's handling.
void spendHandlingFlags(void* layer) {
  static_cast<ConsoleLayer*>(layer)->statementFlags() = HandlingFlags{};
}

}  // namespace

void installRaise(ConsoleLayer& io) {
  io.process().setRaiseHandler({settleInConsoleLayer, spendHandlingFlags, &io});
}

void removeRaise(Process& process) { process.setRaiseHandler({}); }

void raiseRuntimeError(ConsoleLayer& io, CatalogueIndex index, StatementKind kind) {
  io.process().raiseError(index, kind);
}
