// The console layer's lifetime inside the process: initialising it and
// registering its exit handler, and the exit handler that closes units and
// ends an open console line, under a recovery point of its own.  These
// members use the record writer, which stands on the layer, so they sit
// apart from its unit table.
#include "console_io/console_layer.h"

#include "console_io/console_input.h"
#include "console_io/list_output.h"
#include "host/host.h"
#include "runtime/console_write.h"
#include "runtime/process.h"
#include "runtime/raise.h"

namespace {

void runConsoleExitHandler(void* layer) { static_cast<ConsoleLayer*>(layer)->exitHandler(); }

}  // namespace

void ConsoleLayer::initialise() {
  if (!makeUnitsAndBuffers() || !process_.registerExitHandler(runConsoleExitHandler, this)) {
    releaseEverything();
    raiseRuntimeError(process_, heapSpaceLimitExceeded, StatementKind::setup);
  }
}

// Closing a unit writes the record it still holds; a failure there is
// reported under CLOSE and ends the closing.
void ConsoleLayer::closeNumberedUnits() {
  for (int32_t slot = 0; numberedUnits_ > 0 && slot < consoleSlot; ++slot) {
    Unit* unit = slots_[slot].unit;
    if (unit == nullptr)
      continue;
    currentUnit_ = unit;
    if (unit->record.hasData())
      emitRecord(*this, *unit, unit->record, unit->record.position());
    slots_[slot].unit = nullptr;
    --numberedUnits_;
    releaseUnit(unit);
  }
}

void ConsoleLayer::exitHandler() {
  if (process_.terminationRunning())
    return;
  process_.markTerminationRunning();
  // As a stream opened for reading is closed at exit: a file given as
  // standard input is left just after the last byte the program used.
  giveBackReadAhead(*this);
  // A failure while closing ends the closing.  Termination runs, so its
  // report ends nothing more: the process is ending already, with the
  // status it has.
  try {
    RecoveryPoint point(nullptr);
    RecoveryScope scope(process_, point);
    currentKind_ = StatementKind::close;
    closeNumberedUnits();
    Unit* output = consoleOutputUnit();
    if (output != nullptr) {
      if (consoleIsShared())
        output->handle = standardOutput;
      if (output->line == LineState::open)
        consoleWrite(host(), standardOutput, "\r\n", 2);
    }
  } catch (const RaisedError& raised) {
    settleRaisedError(process_, raised, settleUnitAfterError(raised), nullptr);
  }
  // What the end of the process gives back anyway is not released first.
  if (!host().endReleasesMemory())
    releaseEverything();
}
