// The console layer's life: making its units and description buffer at
// start-up, the exit handler that ends an open console line and releases
// them, and the one way the layer obtains memory.
#include "console_io/console_layer.h"

#include <cstring>

#include "console_io/console_write.h"
#include "console_io/list_output.h"
#include "host/host.h"
#include "runtime/process.h"

namespace {

// The layer asks for room for this many low-level file handles, whatever
// the units it makes.
constexpr int32_t unitHandleCount = 64;

void runConsoleExitHandler(void* layer) { static_cast<ConsoleLayer*>(layer)->exitHandler(); }

}  // namespace

Host& ConsoleLayer::host() { return process_.host(); }

bool ConsoleLayer::stdinIsConsole() const { return process_.stdinIsConsole(); }

void* ConsoleLayer::allocateOrRaise(size_t size) {
  void* block = host().allocate(size);
  if (block == nullptr)
    raiseRuntimeError(*this, heapSpaceLimitExceeded, StatementKind::setup);
  return block;
}

void ConsoleLayer::release(void* block) {
  if (block != nullptr)
    host().release(block);
}

char* ConsoleLayer::obtainScratch(int32_t size) {
  return static_cast<char*>(allocateOrRaise(static_cast<size_t>(size)));
}

void ConsoleLayer::releaseScratch(char* block) { release(block); }

Unit* ConsoleLayer::makeUnit(const char* name, int32_t handle, int32_t kind, int32_t bufferSize) {
  Unit* unit = static_cast<Unit*>(host().allocate(sizeof(Unit)));
  if (unit == nullptr)
    return nullptr;
  *unit = Unit{};
  std::strncpy(unit->name, name, sizeof unit->name - 1);
  unit->handle = handle;
  unit->kind = kind;
  unit->lastIndex = -1;
  unit->bufferSize = bufferSize;
  unit->recordNumber = 1;
  if (bufferSize > 0) {
    unit->recordBuffer = static_cast<char*>(host().allocate(static_cast<size_t>(bufferSize)));
    if (unit->recordBuffer == nullptr) {
      host().release(unit);
      return nullptr;
    }
  }
  return unit;
}

void ConsoleLayer::releaseUnit(Unit* unit) {
  if (unit == nullptr)
    return;
  release(unit->recordBuffer);
  release(unit);
}

// Makes the internal-file unit, the description buffer and the console
// units, then registers the exit handler.  Unless both directions are a
// terminal, the console is split: the first unit reads standard input and a
// second one writes standard output.
bool ConsoleLayer::makeUnitsAndBuffers() {
  const int32_t sequential = static_cast<int32_t>(UnitKind::formattedSequential);
  slots_[internalSlot].unit = makeUnit("internal", -1, static_cast<int32_t>(UnitKind::internalFile), 0);
  if (slots_[internalSlot].unit == nullptr)
    return false;
  description_ = static_cast<char*>(host().allocate(descriptionStep));
  if (description_ == nullptr)
    return false;
  descriptionSize_ = descriptionStep;
  host().setHandleCount(unitHandleCount);
  slots_[consoleSlot].unit = makeUnit("CON", standardInput, sequential, consoleBufferSize);
  if (slots_[consoleSlot].unit == nullptr)
    return false;
  if (!(process_.stdinIsConsole() && process_.stdoutIsConsole())) {
    slots_[consoleOutputSlot].unit = makeUnit("CON", standardOutput, sequential, consoleBufferSize);
    if (slots_[consoleOutputSlot].unit == nullptr)
      return false;
  }
  return process_.registerExitHandler(runConsoleExitHandler, this);
}

void ConsoleLayer::initialise() {
  if (!makeUnitsAndBuffers()) {
    releaseEverything();
    raiseRuntimeError(*this, heapSpaceLimitExceeded, StatementKind::setup);
  }
}

// Closing a unit writes the record it still holds; a failure there is
// reported under CLOSE and ends the closing.
void ConsoleLayer::closeNumberedUnits() {
  for (int32_t slot = 0; slot < consoleSlot; ++slot) {
    Unit* unit = slots_[slot].unit;
    if (unit == nullptr)
      continue;
    currentUnit = unit;
    if (unit->hasData && unit->recordBuffer != nullptr)
      emitRecord(*this, *unit, unit->position);
    unit->lineClosed = true;
    slots_[slot].unit = nullptr;
    releaseUnit(unit);
  }
}

void ConsoleLayer::exitHandler() {
  if (process_.terminationRunning)
    return;
  process_.terminationRunning = true;
  ++recoveryDepth;
  try {
    currentKind = StatementKind::close;
    closeNumberedUnits();
    Unit* output = consoleOutputUnit();
    if (output != nullptr) {
      if (consoleIsShared())
        output->handle = standardOutput;
      if (output->lineOpen && !output->lineClosed)
        consoleWrite(host(), standardOutput, "\r\n", 2);
    }
  } catch (const StatementAbandoned&) {
    // Reported already; termination goes on with the status it had.
  }
  --recoveryDepth;
  releaseEverything();
}

void ConsoleLayer::releaseEverything() {
  releaseCapturedCopies(statement);
  for (int32_t i = 0; i < savedCount_; ++i)
    releaseCapturedCopies(saved_[i]);
  statement = IoStatement{};
  savedCount_ = 0;
  release(description_);
  description_ = nullptr;
  descriptionSize_ = descriptionUsed_ = 0;
  for (UnitSlot& slot : slots_) {
    releaseUnit(slot.unit);
    slot.unit = nullptr;
  }
  currentUnit = nullptr;
}
