// The console layer's life inside the process: initialising it and hooking
// it into the process (its exit handler and its raise), the exit handler
// that closes units and ends an open console line, and the program entry.
#include "console_io/console_program.h"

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
  releaseEverything();
}

void runConsoleProgram(Host& host, MainProgram mainProgram) {
  Process process(host);
  process.startUp();
  ConsoleLayer io(process);
  io.initialise();
  int32_t status = mainProgram(io);
  process.exitProgram(status);
}
