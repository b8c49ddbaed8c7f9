// The console layer's units: making them and their buffers, finding the
// unit of a statement, and releasing everything the layer holds.  What
// this file defines stands on the host and the process alone; the exit
// handler, which writes what a closing unit still holds through the record
// writer, is in console_layer_lifetime.cpp with initialisation.
#include "console_io/console_layer.h"

#include <algorithm>
#include <cstring>

#include "host/host.h"
#include "runtime/process.h"

namespace {

// The layer asks for room for this many low-level file handles, whatever
// the units it makes.
constexpr int32_t unitHandleCount = 64;

}  // namespace

Host& ConsoleLayer::host() { return process_.host(); }

bool ConsoleLayer::stdinIsConsole() const { return process_.stdinIsConsole(); }

// A unit and its record buffer's block come in one block, given back as
// one.
Unit* ConsoleLayer::makeUnit(const char* name, int32_t handle, UnitKind kind, int32_t bufferSize) {
  size_t bufferBytes = bufferSize > 0 ? RecordBuffer::blockSize(bufferSize) : 0;
  Unit* unit = static_cast<Unit*>(process_.allocate(sizeof(Unit) + bufferBytes));
  if (unit == nullptr)
    return nullptr;
  *unit = Unit{};
  for (size_t i = 0; name[i] != '\0' && i < sizeof unit->name - 1; ++i)
    unit->name[i] = name[i];
  unit->handle = handle;
  unit->kind = kind;
  if (bufferSize > 0)
    unit->record = RecordBuffer(reinterpret_cast<char*>(unit + 1), bufferSize);
  return unit;
}

void ConsoleLayer::connectNumberedUnit(int32_t slot, int32_t number, Unit* unit) {
  slots_[slot] = UnitSlot{number, unit};
  ++numberedUnits_;
}

void ConsoleLayer::releaseUnit(Unit* unit) {
  if (unit == nullptr)
    return;
  process_.release(unit);
}

// Makes the internal-file unit, the description buffer and the console
// units.  Unless both directions are a terminal, the console is split: the
// first unit reads standard input and a second one writes standard output.
bool ConsoleLayer::makeUnitsAndBuffers() {
  const UnitKind sequential = UnitKind::formattedSequential;
  slots_[internalSlot].unit = makeUnit("internal", -1, UnitKind::internalFile, 0);
  if (slots_[internalSlot].unit == nullptr)
    return false;
  host().setHandleCount(unitHandleCount);
  slots_[consoleSlot].unit = makeUnit("CON", standardInput, sequential, consoleBufferSize);
  if (slots_[consoleSlot].unit == nullptr)
    return false;
  if (!(process_.stdinIsConsole() && process_.stdoutIsConsole())) {
    slots_[consoleOutputSlot].unit = makeUnit("CON", standardOutput, sequential, consoleBufferSize);
    if (slots_[consoleOutputSlot].unit == nullptr)
      return false;
  }
  // The description buffer comes last, so the small blocks every run
  // touches lie together in one page of the heap, not on both sides of a
  // buffer whose far end a run seldom reaches.
  description_ = static_cast<char*>(process_.allocate(descriptionStep));
  if (description_ == nullptr)
    return false;
  descriptionSize_ = descriptionStep;
  return true;
}

void ConsoleLayer::releaseEverything() {
  statement_ = IoStatement{};
  savedCount_ = 0;
  process_.release(description_);
  description_ = nullptr;
  descriptionSize_ = descriptionUsed_ = 0;
  // Numbered units are normally closed by the exit handler already; a
  // closing cut short by an error leaves the rest to be released here.
  int32_t first = numberedUnits_ > 0 ? 0 : consoleSlot;
  for (int32_t slot = first; slot < unitSlotCount; ++slot) {
    releaseUnit(slots_[slot].unit);
    slots_[slot].unit = nullptr;
  }
  numberedUnits_ = 0;
  currentUnit_ = nullptr;
}

Unit* ConsoleLayer::consoleOutputUnit() {
  if (Unit* output = slots_[consoleOutputSlot].unit)
    return output;
  return slots_[consoleSlot].unit;
}

Unit* ConsoleLayer::lookupUnit(int32_t unitCode, Direction direction) {
  Unit* unit = nullptr;
  bool defaultUnit = unitCode == defaultOutputUnit || unitCode == defaultInputUnit;
  if (!defaultUnit) {
    for (int32_t slot = 0; slot < consoleSlot && unit == nullptr; ++slot) {
      if (slots_[slot].unit != nullptr && slots_[slot].number == unitCode)
        unit = slots_[slot].unit;
    }
    defaultUnit = unit == nullptr &&
                  (unitCode == preconnectedInputUnit || unitCode == preconnectedOutputUnit);
  }
  if (defaultUnit) {
    Unit* shared = slots_[consoleSlot].unit;
    if (direction == Direction::output) {
      unit = slots_[consoleOutputSlot].unit;
      if (unit == nullptr && shared != nullptr) {
        unit = shared;
        unit->handle = standardOutput;
        unit->record.rewind();
      }
    } else {
      unit = shared;
      if (unit != nullptr && consoleIsShared())
        unit->handle = standardInput;
    }
  }
  if (unit != nullptr)
    unit->lastError = 0;
  return unit;
}
