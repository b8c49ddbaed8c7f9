// The statement frame: beginning a statement and checking its options,
// collecting its items in the description buffer, resolving its unit, and
// running each step inside a RecoveryPoint so a handled error comes back
// as the statement's status.
#include <cstring>

#include "console_io/console_input.h"
#include "console_io/console_layer.h"
#include "console_io/list_input.h"
#include "console_io/list_output.h"
#include "console_io/raise.h"
#include "runtime/process.h"

namespace {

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

// Runs one step of a statement; an error raised inside it that the
// statement handles ends the step and becomes its status.
template <typename Step>
int32_t ConsoleLayer::inRecoveryPoint(Step step) {
  try {
    RecoveryPoint point(*this);
    step();
  } catch (const StatementAbandoned& abandoned) {
    return abandoned.status;
  }
  return 0;
}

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
  if (statement_.active)
    setStatementAside();
  statement_ = IoStatement{};
  statement_.active = true;
  statement_.direction = direction;
  statement_.unitCode = unitCode;
  statement_.flags = handlingFlagsFor(direction, flags);
  statement_.firstItem = descriptionUsed_;
  statement_.status = inRecoveryPoint([&] { checkBegin(direction, unitCode, advance, sizeVariable); });
  return statement_.status;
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
}

void ConsoleLayer::setStatementAside() {
  if (savedCount_ == maxSavedStatements)
    raiseRuntimeError(*this, heapSpaceLimitExceeded, StatementKind::setup);
  saved_[savedCount_++] = statement_;
}

void ConsoleLayer::takeBackSetAside() {
  if (savedCount_ > 0)
    statement_ = saved_[--savedCount_];
  else
    statement_ = IoStatement{};
}

// Items sit back to back in the description buffer, the items of
// suspended statements below those of the current one.  The buffer grows
// by a fixed step when little room is left.
StatementItem* ConsoleLayer::appendItem() {
  if (descriptionSize_ - descriptionUsed_ < descriptionReserve) {
    char* larger = static_cast<char*>(process_.allocate(descriptionSize_ + descriptionStep));
    if (larger == nullptr) {
      statement_.outOfMemory = true;
      return nullptr;
    }
    std::memcpy(larger, description_, descriptionUsed_);
    process_.release(description_);
    description_ = larger;
    descriptionSize_ += descriptionStep;
  }
  StatementItem* item = reinterpret_cast<StatementItem*>(description_ + descriptionUsed_);
  descriptionUsed_ += sizeof(StatementItem);
  ++statement_.itemCount;
  *item = StatementItem{};
  return item;
}

void ConsoleLayer::writeText(FixedText text) {
  if (!statement_.active || statement_.status != 0 || statement_.outOfMemory)
    return;
  int32_t length = text.length > 0 ? text.length : 0;
  char* copy = nullptr;
  if (length > 0) {
    // The characters are captured now: a later change of the variable does
    // not change what the statement writes.
    copy = static_cast<char*>(process_.allocate(static_cast<size_t>(length)));
    if (copy == nullptr) {
      statement_.outOfMemory = true;
      return;
    }
    std::memcpy(copy, text.characters, static_cast<size_t>(length));
  }
  StatementItem* item = appendItem();
  if (item == nullptr) {
    process_.release(copy);
    return;
  }
  *item = {ItemType::text, length, 0, copy, nullptr};
}

void ConsoleLayer::writeInt32(int32_t value) {
  if (!statement_.active || statement_.status != 0 || statement_.outOfMemory)
    return;
  if (StatementItem* item = appendItem())
    *item = {ItemType::int32, 4, value, nullptr, nullptr};
}

void ConsoleLayer::setUpStatement(Direction direction) {
  Unit* unit = lookupUnit(statement_.unitCode, direction);
  if (unit == nullptr)
    raiseRuntimeError(*this, illegalUnitNumber, StatementKind::setup);
  currentUnit_ = unit;
  statement_.unit = unit;
  if (unit->kind > 3)
    raiseRuntimeError(*this, formattedIoNotConsistent, currentKind_);
  if (unit->atEndOfFile)
    raiseRuntimeError(*this, beyondEndOfFile, currentKind_);
}

void ConsoleLayer::executeWrite() {
  currentKind_ = StatementKind::write;
  if (statement_.outOfMemory)
    raiseRuntimeError(*this, heapSpaceLimitExceeded, StatementKind::setup);
  setUpStatement(Direction::output);
  Unit& unit = *statement_.unit;
  if (unit.kind != static_cast<int32_t>(UnitKind::internalFile) &&
      unit.kind != static_cast<int32_t>(UnitKind::directAccess))
    unit.lastIndex = unit.bufferSize - 1;
  executeListWrite(*this, unit, items(statement_), statement_.itemCount);
}

int32_t ConsoleLayer::endWrite() {
  if (!statement_.active)
    return 0;
  int32_t status = statement_.status;
  if (status == 0)
    status = inRecoveryPoint([&] { executeWrite(); });
  releaseCapturedCopies(statement_);
  descriptionUsed_ = statement_.firstItem;
  takeBackSetAside();
  return status;
}

void ConsoleLayer::startRead() {
  currentKind_ = StatementKind::read;
  setUpStatement(Direction::input);
  if (statement_.unit->kind != static_cast<int32_t>(UnitKind::internalFile))
    beginConsoleInput(*this, *statement_.unit);
}

// One step of an input statement: the first one also sets the statement
// up; each hands the items added since the last step to the scanner.
int32_t ConsoleLayer::runReadStep(bool endOfStatement) {
  if (statement_.status != 0)
    return statement_.status;
  bool starting = !statement_.started;
  statement_.status = inRecoveryPoint([&] {
    if (starting)
      startRead();
    else
      currentKind_ = StatementKind::read;
    statement_.started = true;
    if (statement_.outOfMemory)
      raiseRuntimeError(*this, heapSpaceLimitExceeded, StatementKind::setup);
    executeListRead(*this, *statement_.unit, statement_, items(statement_), starting, endOfStatement);
  });
  // A failed first step still counts as the start: later items return its
  // status instead of setting the statement up again.
  statement_.started = true;
  return statement_.status;
}

int32_t ConsoleLayer::readText(FixedText variable) {
  if (!statement_.active || statement_.direction != Direction::input)
    return 0;
  if (StatementItem* item = appendItem())
    *item = {ItemType::text, variable.length > 0 ? variable.length : 0, 0, variable.characters, nullptr};
  return runReadStep(false);
}

int32_t ConsoleLayer::readInt32(int32_t& variable) {
  if (!statement_.active || statement_.direction != Direction::input)
    return 0;
  if (StatementItem* item = appendItem())
    *item = {ItemType::int32, 4, 0, nullptr, &variable};
  return runReadStep(false);
}

int32_t ConsoleLayer::endRead() {
  if (!statement_.active)
    return 0;
  int32_t status = runReadStep(true);
  descriptionUsed_ = statement_.firstItem;
  takeBackSetAside();
  return status;
}
