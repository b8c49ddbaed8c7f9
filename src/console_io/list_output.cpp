// List-directed output: item layout, records and carriage control.
#include "console_io/list_output.h"

#include <cstring>

#include "runtime/console_write.h"
#include "runtime/format_int.h"
#include "runtime/raise.h"

namespace {

constexpr ControlBytes noControl = {{}, 0};
constexpr ControlBytes lineBreak = {{0, 0, 0, 0, 0, 0, '\r', '\n'}, 2};
constexpr ControlBytes twoLineBreaks = {{0, 0, 0, 0, '\r', '\n', '\r', '\n'}, 4};
constexpr ControlBytes newPage = {{0, 0, '\r', '\n', '\f', '\r', ' ', '\r'}, 6};
constexpr ControlBytes carriageReturn = {{0, 0, 0, 0, 0, 0, 0, '\r'}, 1};

// The control bytes `control` selects on `unit`, whose line may be open.
const ControlBytes& controlBytesFor(const Unit& unit, char control) {
  bool open = unit.line == LineState::open;
  switch (control) {
    case '0':
      return open ? twoLineBreaks : lineBreak;
    case '1':
      return newPage;
    case '+':
      return carriageReturn;
    default:
      return open ? lineBreak : noControl;
  }
}

// Where control bytes go: standard output when the unit's descriptor is
// standard input.
int controlDescriptor(const Unit& unit) {
  return unit.handle == standardInput ? standardOutput : unit.handle;
}

// Control bytes that go out in a write of their own; its result is not
// examined.  consoleWrite tests for none as well; the test made here too
// keeps the record writer's own code lean (measured: without it a run of
// the dialog costs 78 instructions more).
void writeControlBytes(ConsoleLayer& io, const Unit& unit, const ControlBytes& control) {
  if (control.length > 0)
    consoleWrite(io.host(), controlDescriptor(unit), control.begin(), control.length);
}

}  // namespace

void ListLayout::start() {
  st_ = ListOutputState{};
  st_.room = listLineWidth;
  openRecord();
}

void ListLayout::addInteger(int32_t value) {
  char text[int32TextCapacity];
  int32_t length = formatInt32(value, text);
  int32_t width = integerFieldWidth;
  if (st_.separatorDue)
    width += 1;
  else
    st_.separatorDue = true;
  st_.pendingBlanks += width - length;
  if (st_.room <= width) {
    // The field moves to a new record, which still begins with a blank.
    int32_t owed = st_.pendingBlanks;
    st_.pendingBlanks = 0;
    endListRecord();
    st_.room = listLineWidth;
    st_.pendingBlanks = owed > 1 ? owed : 1;
  }
  placeChars(length, text);
  st_.room -= width;
}

void ListLayout::addText(const char* text, int32_t length) {
  // Only the record's leading blank can still be owed; a text item never
  // gets a separator.
  st_.pendingBlanks = st_.pendingBlanks == 1 ? 1 : 0;
  st_.separatorDue = false;
  if (length > 0 && length < st_.room) {
    placeChars(length, text);
    st_.room -= length;
    return;
  }
  addTextAcrossRecords(st_, buffer_, used_, text, length);
}

// Out of line: a text that reaches the end of its record is rare, and the
// usual item should not pay for the loop's frame.  It makes a layout of its
// own from the parts, so the caller's layout never needs an address and
// stays in registers.
[[gnu::noinline]] void ListLayout::addTextAcrossRecords(ListOutputState& state, char* buffer,
                                                        size_t& used, const char* text,
                                                        int32_t length) {
  ListLayout(state, buffer, used).placeAcrossRecords(text, length);
}

void ListLayout::placeAcrossRecords(const char* text, int32_t length) {
  int32_t rest = length > 0 ? length : 0;
  while (rest > 0) {
    if (st_.room > rest) {
      placeChars(rest, text);
      st_.room -= rest;
      break;
    }
    int32_t fits = st_.room;
    placeChars(fits, text);
    text += fits;
    rest -= fits;
    endListRecord();
    st_.room = listLineWidth;
    st_.pendingBlanks = 1;
  }
}

// A list-directed record never holds more than its leading blank and 79
// item columns, so it is laid out whole and never in pieces.
void ListLayout::placeChars(int32_t count, const char* characters) {
  char* at = buffer_ + used_;
  int32_t blanks = st_.pendingBlanks;
  if (blanks == 1)
    *at = ' ';
  else if (blanks > 1)
    std::memset(at, ' ', static_cast<size_t>(blanks));
  if (count > 0)
    std::memcpy(at + blanks, characters, static_cast<size_t>(count));
  used_ += static_cast<size_t>(blanks + count);
  st_.recordChars += blanks + count;
  st_.pendingBlanks = 0;
}

void ListLayout::openRecord() {
  st_.recordStart = used_;
  used_ += recordHeader;
}

// An empty record still holds its leading blank.
void ListLayout::closeRecord() {
  if (st_.recordChars == 0) {
    st_.pendingBlanks = 1;
    placeChars(0, nullptr);
  }
  std::memcpy(buffer_ + st_.recordStart, &st_.recordChars, sizeof st_.recordChars);
  st_.recordChars = 0;
}

// Each record lies behind a header as large as a record buffer's headroom,
// which holds its length until it is written, and is written as a record
// buffer over the two.
void writeListRecords(ConsoleLayer& io, Unit& unit, char* buffer, size_t from, size_t to) {
  while (from < to) {
    int32_t length;
    std::memcpy(&length, buffer + from, sizeof length);
    RecordBuffer record(buffer + from, length);
    from += RecordBuffer::blockSize(length);
    emitRecord(io, unit, record, length);
    unit.line = LineState::open;
    unit.controlDone = false;
  }
}

// The first piece of a record takes its control bytes in front of its
// text, in the room the buffer keeps there, so both go out in one write;
// only control bytes with no text after them, or bound for another
// descriptor, go out alone, and their result is not examined.
void emitRecord(ConsoleLayer& io, Unit& unit, RecordBuffer& record, int32_t count) {
  const char* text = record.bytes();
  if (!unit.controlDone) {
    const ControlBytes& control = controlBytesFor(unit, text[0]);
    unit.controlDone = true;
    --count;
    if (count > 0 && controlDescriptor(unit) == unit.handle) {
      text = record.textBehind(control);
      count += control.length;
    } else {
      ++text;
      writeControlBytes(io, unit, control);
    }
  }
  record.written();
  if (count <= 0)
    return;
  WriteOutcome outcome = consoleWrite(io.host(), unit.handle, text, count);
  if (outcome.written >= count)
    return;
  // A full device and a refused write are errors; any other shortfall (a
  // reader that went away, say) is not, and the statement goes on.
  if (outcome.error == HostError::noSpace)
    raiseRuntimeError(io.process(), noSpaceLeftOnDevice, io.currentKind());
  if (outcome.error == HostError::accessDenied)
    raiseRuntimeError(io.process(), fileReadOnly, io.currentKind());
}

void writeCarriageControl(ConsoleLayer& io, Unit& unit, char control) {
  writeControlBytes(io, unit, controlBytesFor(unit, control));
}
