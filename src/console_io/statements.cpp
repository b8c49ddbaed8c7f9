// The statement frame: beginning a statement and checking its options,
// collecting its items in the description buffer, resolving its unit, and
// running each step inside a RecoveryPoint so a handled error comes back
// as the statement's status.
#include <cstring>

#include "console_io/console_input.h"
#include "console_io/console_layer.h"
#include "console_io/list_input.h"
#include "console_io/list_output.h"
#include "host/host.h"
#include "runtime/process.h"

namespace {

// Runs one step of a statement; an error raised inside it that the
// statement handles ends the step and becomes its status.
template <typename Step>
int32_t inRecoveryPoint(ConsoleLayer& io, Step step) {
  ++io.recoveryDepth;
  try {
    step();
  } catch (const StatementAbandoned& abandoned) {
    --io.recoveryDepth;
    return abandoned.status;
  }
  --io.recoveryDepth;
  return 0;
}

bool isAdvanceWord(const FixedText& advance, const char* word) {
  int32_t length = trimmedLength(advance);
  if (length != static_cast<int32_t>(std::strlen(word)))
    return false;
  for (int32_t i = 0; i < length; ++i) {
    char c = advance.characters[i];
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i])
      return false;
  }
  return true;
}

HandlingFlags handlingFlagsFor(Direction direction, int32_t flags) {
  HandlingFlags handling;
  if (direction == Direction::output) {
    handling.errors = (flags & writeErrorsHandled) != 0;
  } else {
    handling.errors = (flags & readErrorsHandled) != 0;
    handling.end = (flags & readEndHandled) != 0;
    handling.endOfRecord = (flags & readEndOfRecordHandled) != 0;
  }
  return handling;
}

}  // namespace

int32_t ConsoleLayer::beginWrite(int32_t unitCode, const FixedText* advance, int32_t flags) {
  return beginStatement(Direction::output, unitCode, advance, nullptr, flags);
}

int32_t ConsoleLayer::beginRead(int32_t unitCode, const FixedText* advance, int32_t* sizeVariable,
                                int32_t flags) {
  return beginStatement(Direction::input, unitCode, advance, sizeVariable, flags);
}

int32_t ConsoleLayer::beginStatement(Direction direction, int32_t unitCode, const FixedText* advance,
                                     int32_t* sizeVariable, int32_t flags) {
  // A statement begun while another one collects its items (through a
  // function called for an item) suspends the outer one; its records come
  // first and the outer statement goes on afterwards.
  if (statement.active)
    setStatementAside();
  statement = IoStatement{};
  statement.active = true;
  statement.direction = direction;
  statement.unitCode = unitCode;
  statement.sizeVariable = sizeVariable;
  statement.flags = handlingFlagsFor(direction, flags);
  statement.firstItem = descriptionUsed_;
  statement.status = inRecoveryPoint(*this, [&] { checkBegin(direction, unitCode, advance, sizeVariable); });
  return statement.status;
}

void ConsoleLayer::checkBegin(Direction direction, int32_t unitCode, const FixedText* advance,
                              int32_t* sizeVariable) {
  int32_t defaultCode = direction == Direction::output ? defaultOutputUnit : defaultInputUnit;
  if (unitCode != defaultCode && (unitCode < -32767 || unitCode > 32767))
    raiseRuntimeError(*this, illegalUnitNumber, StatementKind::setup);
  if (advance == nullptr)
    return;
  bool no = isAdvanceWord(*advance, "NO");
  if (!no && !isAdvanceWord(*advance, "YES"))
    raiseRuntimeError(*this, illegalAdvanceValue, StatementKind::setup);
  if (!no && direction == Direction::input && sizeVariable != nullptr)
    raiseRuntimeError(*this, sizeNeedsAdvanceNo, StatementKind::setup);
  statement.nonAdvancing = no;
}

void ConsoleLayer::setStatementAside() {
  if (savedCount_ == maxSavedStatements)
    raiseRuntimeError(*this, heapSpaceLimitExceeded, StatementKind::setup);
  saved_[savedCount_++] = statement;
}

void ConsoleLayer::takeBackSetAside() {
  if (savedCount_ > 0)
    statement = saved_[--savedCount_];
  else
    statement = IoStatement{};
}

StatementItem* ConsoleLayer::items(const IoStatement& s) {
  return reinterpret_cast<StatementItem*>(description_ + s.firstItem);
}

// Items sit back to back in the description buffer, the items of
// suspended statements below those of the current one.  The buffer grows
// by a fixed step when little room is left.
StatementItem* ConsoleLayer::appendItem() {
  if (descriptionSize_ - descriptionUsed_ < descriptionReserve) {
    char* larger = static_cast<char*>(host().allocate(descriptionSize_ + descriptionStep));
    if (larger == nullptr) {
      statement.outOfMemory = true;
      return nullptr;
    }
    std::memcpy(larger, description_, descriptionUsed_);
    release(description_);
    description_ = larger;
    descriptionSize_ += descriptionStep;
  }
  StatementItem* item = reinterpret_cast<StatementItem*>(description_ + descriptionUsed_);
  descriptionUsed_ += sizeof(StatementItem);
  ++statement.itemCount;
  *item = StatementItem{};
  return item;
}

void ConsoleLayer::writeText(FixedText text) {
  if (!statement.active || statement.status != 0 || statement.outOfMemory)
    return;
  int32_t length = text.length > 0 ? text.length : 0;
  char* copy = nullptr;
  if (length > 0) {
    // The characters are captured now: a later change of the variable does
    // not change what the statement writes.
    copy = static_cast<char*>(host().allocate(static_cast<size_t>(length)));
    if (copy == nullptr) {
      statement.outOfMemory = true;
      return;
    }
    std::memcpy(copy, text.characters, static_cast<size_t>(length));
  }
  StatementItem* item = appendItem();
  if (item == nullptr) {
    release(copy);
    return;
  }
  *item = {ItemType::text, length, 0, copy, nullptr};
}

void ConsoleLayer::writeInt32(int32_t value) {
  if (!statement.active || statement.status != 0 || statement.outOfMemory)
    return;
  if (StatementItem* item = appendItem())
    *item = {ItemType::int32, 4, value, nullptr, nullptr};
}

void ConsoleLayer::releaseCapturedCopies(IoStatement& s) {
  if (s.direction != Direction::output || s.itemCount == 0)
    return;
  StatementItem* list = items(s);
  for (int32_t i = 0; i < s.itemCount; ++i) {
    release(list[i].text);
    list[i].text = nullptr;
  }
}

void ConsoleLayer::setUpStatement(Direction direction) {
  Unit* unit = lookupUnit(statement.unitCode, direction);
  if (unit == nullptr)
    raiseRuntimeError(*this, illegalUnitNumber, StatementKind::setup);
  currentUnit = unit;
  statement.unit = unit;
  unit->nonAdvancing = statement.nonAdvancing;
  if (direction == Direction::input)
    unit->delimiter = Delimiter::none;
  if (unit->kind > 3)
    raiseRuntimeError(*this, formattedIoNotConsistent, currentKind);
  if (unit->atEndOfFile)
    raiseRuntimeError(*this, beyondEndOfFile, currentKind);
}

void ConsoleLayer::executeWrite() {
  currentKind = StatementKind::write;
  if (statement.outOfMemory)
    raiseRuntimeError(*this, heapSpaceLimitExceeded, StatementKind::setup);
  setUpStatement(Direction::output);
  Unit& unit = *statement.unit;
  if (unit.kind != static_cast<int32_t>(UnitKind::internalFile) &&
      unit.kind != static_cast<int32_t>(UnitKind::directAccess))
    unit.lastIndex = unit.bufferSize - 1;
  executeListWrite(*this, unit, items(statement), statement.itemCount);
  unit.lineClosed = false;
}

int32_t ConsoleLayer::endWrite() {
  if (!statement.active)
    return 0;
  int32_t status = statement.status;
  if (status == 0)
    status = inRecoveryPoint(*this, [&] { executeWrite(); });
  releaseCapturedCopies(statement);
  descriptionUsed_ = statement.firstItem;
  takeBackSetAside();
  return status;
}

void ConsoleLayer::startRead() {
  currentKind = StatementKind::read;
  setUpStatement(Direction::input);
  if (statement.unit->kind != static_cast<int32_t>(UnitKind::internalFile))
    beginConsoleInput(*this, *statement.unit);
}

// One step of an input statement: the first one also sets the statement
// up; each hands the items added since the last step to the scanner.
int32_t ConsoleLayer::runReadStep(bool endOfStatement) {
  if (statement.status != 0)
    return statement.status;
  bool starting = !statement.started;
  statement.status = inRecoveryPoint(*this, [&] {
    if (starting)
      startRead();
    else
      currentKind = StatementKind::read;
    statement.started = true;
    if (statement.outOfMemory)
      raiseRuntimeError(*this, heapSpaceLimitExceeded, StatementKind::setup);
    executeListRead(*this, *statement.unit, statement, items(statement), starting, endOfStatement);
  });
  // A failed first step still counts as the start: later items return its
  // status instead of setting the statement up again.
  statement.started = true;
  return statement.status;
}

int32_t ConsoleLayer::readText(FixedText variable) {
  if (!statement.active || statement.direction != Direction::input)
    return 0;
  if (StatementItem* item = appendItem())
    *item = {ItemType::text, variable.length > 0 ? variable.length : 0, 0, variable.characters, nullptr};
  return runReadStep(false);
}

int32_t ConsoleLayer::readInt32(int32_t& variable) {
  if (!statement.active || statement.direction != Direction::input)
    return 0;
  if (StatementItem* item = appendItem())
    *item = {ItemType::int32, 4, 0, nullptr, &variable};
  return runReadStep(false);
}

int32_t ConsoleLayer::endRead() {
  if (!statement.active)
    return 0;
  int32_t status = runReadStep(true);
  descriptionUsed_ = statement.firstItem;
  takeBackSetAside();
  return status;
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
    // Units 5 and 6, when nothing else is connected to them, are the
    // console in the statement's direction.
    defaultUnit = unit == nullptr && (unitCode == 5 || unitCode == 6);
  }
  if (defaultUnit) {
    Unit* shared = slots_[consoleSlot].unit;
    if (direction == Direction::output) {
      unit = slots_[consoleOutputSlot].unit;
      if (unit == nullptr && shared != nullptr) {
        unit = shared;
        unit->handle = standardOutput;
        unit->position = 0;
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
