// The console layer's lifetime inside the process: initialising it and
// hooking it into the process (its exit handler and its raise), the exit
// handler that closes units and ends an open console line, and unhooking
// it when it goes.  These members use the record writer and the raise,
// which stand on the layer, so they sit apart from its unit table.
#include "console_io/console_layer.h"

#include "console_io/list_output.h"
#include "console_io/raise.h"
#include "host/host.h"
#include "runtime/console_write.h"
#include "runtime/process.h"

namespace {

void runConsoleExitHandler(void* layer) { static_cast<ConsoleLayer*>(layer)->exitHandler(); }

}  // namespace

void ConsoleLayer::initialise() {
  if (!makeUnitsAndBuffers() || !process_.registerExitHandler(runConsoleExitHandler, this)) {
    releaseEverything();
    raiseRuntimeError(*this, heapSpaceLimitExceeded, StatementKind::setup);
  }
  installRaise(*this);
}

// The layer is gone; a later raise must not reach it.
ConsoleLayer::~ConsoleLayer() { removeRaise(process_); }

// Closing a unit writes the record it still holds; a failure there is
// reported under CLOSE and ends the closing.
void ConsoleLayer::closeNumberedUnits() {
  for (int32_t slot = 0; numberedUnits_ > 0 && slot < consoleSlot; ++slot) {
    Unit* unit = slots_[slot].unit;
    if (unit == nullptr)
      continue;
    currentUnit_ = unit;
    if (unit->hasData && unit->recordBuffer != nullptr)
      emitRecord(*this, *unit, unit->position);
    slots_[slot].unit = nullptr;
    --numberedUnits_;
    releaseUnit(unit);
  }
}

void ConsoleLayer::exitHandler() {
  if (process_.terminationRunning())
    return;
  process_.markTerminationRunning();
  try {
    RecoveryPoint point(*this);
    currentKind_ = StatementKind::close;
    closeNumberedUnits();
    Unit* output = consoleOutputUnit();
    if (output != nullptr) {
      if (consoleIsShared())
        output->handle = standardOutput;
      if (output->line == LineState::open)
        consoleWrite(host(), standardOutput, "\r\n", 2);
    }
  } catch (const StatementAbandoned&) {
    // Reported already; termination goes on with the status it had.
  }
  // What the end of the process gives back anyway is not released first.
  if (!host().endReleasesMemory())
    releaseEverything();
}
