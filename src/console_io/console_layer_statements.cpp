// The console layer's statement operations: beginning a statement and
// checking its options, collecting its items in the description buffer,
// resolving its unit, and running each step inside a recovery point so a
// handled error comes back as the statement's status.
#include <cstring>
#include <new>
#include <type_traits>

#include "console_io/console_input.h"
#include "console_io/console_layer.h"
#include "console_io/list_input.h"
#include "console_io/list_output.h"
#include "console_io/recovery_points.h"
#include "runtime/process.h"
#include "runtime/raise.h"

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

int32_t defaultUnitCode(Direction direction) {
  return direction == Direction::output ? defaultOutputUnit : defaultInputUnit;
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

int32_t ConsoleLayer::beginStatement(Direction direction, int32_t unitCode,
                                     const FixedText* advance, int32_t* sizeVariable,
                                     int32_t flags) {
  // A statement begun while another one collects its items (through a
  // function called for an item) suspends the outer one; its records come
  // first and the outer statement goes on afterwards.
  if (statement_.active)
    setStatementAside();
  static_cast<StatementHeader&>(statement_) = StatementHeader{};
  statement_.active = true;
  statement_.direction = direction;
  statement_.unitCode = unitCode;
  statement_.flags = handlingFlagsFor(direction, flags);
  statement_.firstItem = descriptionUsed_;
  // The reserve of the description buffer always holds the first record's
  // header.
  if (direction == Direction::output)
    layout().start();
  // Almost every statement names its default unit with no advance option,
  // and then there is nothing to check.
  if (unitCode != defaultUnitCode(direction) || advance != nullptr)
    statement_.status = checkBegin(direction, unitCode, advance, sizeVariable);
  statement_.takesOutput = direction == Direction::output && statement_.status == 0;
  return statement_.status;
}

// Checks the unit code and the options under the statement's recovery
// point and returns the status.  Out of line: the statements that have
// nothing to check should not pay for setting up the point.
[[gnu::noinline]] int32_t ConsoleLayer::checkBegin(Direction direction, int32_t unitCode,
                                                   const FixedText* advance,
                                                   int32_t* sizeVariable) {
  return inRecoveryPoint([&] {
    if (unitCode != defaultUnitCode(direction) &&
        (unitCode < -largestUnitNumber || unitCode > largestUnitNumber))
      raiseRuntimeError(process_, illegalUnitNumber, StatementKind::setup);
    if (advance == nullptr)
      return;
    bool no = isAdvanceWord(*advance, "NO");
    if (!no && !isAdvanceWord(*advance, "YES"))
      raiseRuntimeError(process_, illegalAdvanceValue, StatementKind::setup);
    if (!no && direction == Direction::input && sizeVariable != nullptr)
      raiseRuntimeError(process_, sizeNeedsAdvanceNo, StatementKind::setup);
  });
}

// The copies set aside are never destroyed, only overwritten.
static_assert(std::is_trivially_destructible_v<IoStatement>);

void ConsoleLayer::setStatementAside() {
  if (savedCount_ == maxSavedStatements)
    raiseRuntimeError(process_, heapSpaceLimitExceeded, StatementKind::setup);
  new (saved_[savedCount_++]) IoStatement(statement_);
}

// The statement's items or records go; the one set aside, if any, comes
// back.
void ConsoleLayer::endStatement() {
  descriptionUsed_ = statement_.firstItem;
  if (savedCount_ > 0) {
    statement_ = *std::launder(reinterpret_cast<IoStatement*>(saved_[--savedCount_]));
    return;
  }
  // The next statement starts from a fresh description at its begin; until
  // then nothing reads this one but a raise, which must find no handling
  // flags left from it.
  statement_.active = false;
  statement_.takesOutput = false;
  statement_.flags = HandlingFlags{};
}

// Input items, and the records output items are laid out in, sit back to
// back from the bottom of the description buffer, those of suspended
// statements below those of the current one.  The buffer grows by a fixed
// step when fewer than a reserve of bytes would be left above them.
bool ConsoleLayer::makeRoom(size_t needed) {
  size_t free = descriptionSize_ - descriptionUsed_;
  return free >= descriptionReserve + needed || growDescription(needed);
}

// Out of line: the growth is rare, and the item calls that check for room
// should not pay for its frame.
[[gnu::noinline]] bool ConsoleLayer::growDescription(size_t needed) {
  size_t size = descriptionSize_ + descriptionStep;
  while (size - descriptionUsed_ < descriptionReserve + needed)
    size += descriptionStep;
  char* larger = static_cast<char*>(process_.allocate(size));
  if (larger == nullptr)
    return false;
  std::memcpy(larger, description_, descriptionUsed_);
  process_.release(description_);
  description_ = larger;
  descriptionSize_ = size;
  return true;
}

StatementItem* ConsoleLayer::appendItem() {
  // The reserve always holds the item itself.
  if (!makeRoom(0)) {
    statement_.outOfMemory = true;
    return nullptr;
  }
  StatementItem* item = reinterpret_cast<StatementItem*>(description_ + descriptionUsed_);
  descriptionUsed_ += sizeof(StatementItem);
  ++statement_.itemCount;
  return item;  // the caller fills it in
}

StatementItem* ConsoleLayer::items(const IoStatement& s) {
  return reinterpret_cast<StatementItem*>(description_ + s.firstItem);
}

ListLayout ConsoleLayer::layout() {
  return ListLayout(statement_.output, description_, descriptionUsed_);
}

bool ConsoleLayer::takesOutputItem(size_t room) {
  if (!statement_.takesOutput)
    return false;
  if (makeRoom(room))
    return true;
  statement_.outOfMemory = true;
  statement_.takesOutput = false;
  return false;
}

// The characters are laid into the statement's records now: a later change
// of the variable does not change what the statement writes.
void ConsoleLayer::writeText(FixedText text) {
  int32_t length = text.length > 0 ? text.length : 0;
  if (takesOutputItem(ListLayout::textRoom(length)))
    layout().addText(text.characters, length);
}

void ConsoleLayer::writeInt32(int32_t value) {
  if (takesOutputItem(ListLayout::integerRoom))
    layout().addInteger(value);
}

void ConsoleLayer::setUpStatement(Direction direction) {
  Unit* unit = lookupUnit(statement_.unitCode, direction);
  if (unit == nullptr || unit->kind > highestFormattedKind || unit->atEndOfFile) {
    refuseStatement(unit);
    return;
  }
  currentUnit_ = unit;
  statement_.unit = unit;
}

// Raises the reason a statement cannot run on `unit`, which becomes the
// current unit first when there is one, so that the report names it.  Out
// of line and apart from the usual set-up, which then keeps no value across
// a raise.
[[gnu::cold, gnu::noinline]] void ConsoleLayer::refuseStatement(Unit* unit) {
  if (unit == nullptr) {
    raiseRuntimeError(process_, illegalUnitNumber, StatementKind::setup);
  } else {
    currentUnit_ = unit;
    statement_.unit = unit;
    bool formatted = unit->kind <= highestFormattedKind;
    raiseRuntimeError(process_, formatted ? beyondEndOfFile : formattedIoNotConsistent,
                      currentKind_);
  }
}

void ConsoleLayer::executeWrite() {
  currentKind_ = StatementKind::write;
  if (statement_.outOfMemory)
    raiseRuntimeError(process_, heapSpaceLimitExceeded, StatementKind::setup);
  setUpStatement(Direction::output);
  Unit& unit = *statement_.unit;
  if (unit.kind != UnitKind::internalFile && unit.kind != UnitKind::directAccess)
    unit.record.useWholeBuffer();
  layout().finish();
  writeListRecords(*this, unit, description_, statement_.firstItem, descriptionUsed_);
}

// An end that does not match the statement in progress does nothing, as
// an item of the wrong direction does: an input statement's items are no
// records, and an output statement has no line to read.
int32_t ConsoleLayer::endWrite() {
  if (!statement_.active || statement_.direction != Direction::output)
    return 0;
  int32_t status = statement_.status;
  if (status == 0)
    status = inRecoveryPoint([&] { executeWrite(); });
  endStatement();
  return status;
}

void ConsoleLayer::startRead() {
  currentKind_ = StatementKind::read;
  setUpStatement(Direction::input);
  if (statement_.unit->kind != UnitKind::internalFile)
    beginConsoleInput(*this, *statement_.unit);
}

// One step of an input statement: the first one also sets the statement
// up; then `part` runs, told whether it is the first step.
template <typename Part>
int32_t ConsoleLayer::runReadStep(Part part) {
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
      raiseRuntimeError(process_, heapSpaceLimitExceeded, StatementKind::setup);
    part(starting);
  });
  // A failed first step still counts as the start: later items return its
  // status instead of setting the statement up again.
  statement_.started = true;
  return statement_.status;
}

// An item's step hands the item to the scanner.
int32_t ConsoleLayer::readItemStep() {
  return runReadStep([&](bool starting) {
    executeListRead(*this, *statement_.unit, statement_, items(statement_), starting);
  });
}

int32_t ConsoleLayer::readText(FixedText variable) {
  if (!statement_.active || statement_.direction != Direction::input)
    return 0;
  if (StatementItem* item = appendItem())
    *item = {.type = ItemType::text,
             .length = variable.length > 0 ? variable.length : 0,
             .text = variable.characters};
  return readItemStep();
}

int32_t ConsoleLayer::readInt32(int32_t& variable) {
  if (!statement_.active || statement_.direction != Direction::input)
    return 0;
  if (StatementItem* item = appendItem())
    *item = {.type = ItemType::int32, .length = integerItemLength, .integer = &variable};
  return readItemStep();
}

int32_t ConsoleLayer::endRead() {
  if (!statement_.active || statement_.direction != Direction::input)
    return 0;
  // Each item was scanned in its own step, so none is left for the end:
  // it only drops the rest of the record.
  int32_t status = runReadStep(
      [&](bool starting) { finishListRead(*this, *statement_.unit, statement_, starting); });
  endStatement();
  return status;
}
