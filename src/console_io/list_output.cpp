// List-directed output: item layout, records and carriage control.
#include "console_io/list_output.h"

#include <cstring>

#include "console_io/raise.h"
#include "runtime/console_write.h"
#include "runtime/format_int.h"

namespace {

// The control bytes of a carriage-control character, right-aligned in
// eight bytes so that one fixed-size copy lays them in front of a record's
// text.
struct ControlBytes {
  char bytes[8];
  int32_t length;

  const char* begin() const { return bytes + sizeof bytes - length; }
};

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

// Lays out the items of one statement; lives only while it runs.
class ListWriter {
 public:
  ListWriter(ConsoleLayer& io, Unit& unit) : io_(io), unit_(unit) {
    state_ = {1, listLineWidth, false, 0};
  }

  void writeInteger(int32_t value);
  void writeText(const char* text, int32_t length);
  void endListRecord();

 private:
  void placeChars(int32_t count, const char* characters);

  ConsoleLayer& io_;
  Unit& unit_;
  ListOutputState state_;
};

void ListWriter::writeInteger(int32_t value) {
  char text[int32TextCapacity];
  int32_t length = formatInt32(value, text);
  int32_t width = integerFieldWidth;
  if (state_.separatorDue)
    width += 1;
  else
    state_.separatorDue = true;
  state_.pendingBlanks += width - length;
  if (state_.room <= width) {
    // The field moves to a new record, which still begins with a blank.
    int32_t owed = state_.pendingBlanks;
    state_.pendingBlanks = 0;
    endListRecord();
    state_.room = listLineWidth;
    state_.pendingBlanks = owed > 1 ? owed : 1;
  }
  placeChars(length, text);
  state_.room -= width;
}

void ListWriter::writeText(const char* text, int32_t length) {
  // Only the record's leading blank can still be owed; a text item never
  // gets a separator.
  state_.pendingBlanks = state_.pendingBlanks == 1 ? 1 : 0;
  int32_t rest = length > 0 ? length : 0;
  while (rest > 0) {
    if (state_.room > rest) {
      placeChars(rest, text);
      state_.room -= rest;
      break;
    }
    int32_t fits = state_.room;
    placeChars(fits, text);
    text += fits;
    rest -= fits;
    endListRecord();
    state_.room = listLineWidth;
    state_.pendingBlanks = 1;
  }
  state_.separatorDue = false;
}

void ListWriter::placeChars(int32_t count, const char* characters) {
  state_.recordChars += state_.pendingBlanks + count;
  // Most items fit the room left in the buffer, blanks and all.
  int32_t blanks = state_.pendingBlanks;
  if (blanks + count <= unit_.lastIndex - unit_.position + 1) {
    char* at = unit_.recordBuffer + unit_.position;
    for (int32_t i = 0; i < blanks; ++i)
      at[i] = ' ';
    if (count > 0)
      std::memcpy(at + blanks, characters, static_cast<size_t>(count));
    unit_.position += blanks + count;
    unit_.hasData = unit_.hasData || blanks + count > 0;
    state_.pendingBlanks = 0;
    return;
  }
  while (state_.pendingBlanks > 0 || count > 0) {
    int32_t space = unit_.lastIndex - unit_.position + 1;
    if (space <= 0) {
      emitRecord(io_, unit_, unit_.position);
      continue;
    }
    char* at = unit_.recordBuffer + unit_.position;
    int32_t placed;
    if (state_.pendingBlanks > 0) {
      placed = state_.pendingBlanks < space ? state_.pendingBlanks : space;
      std::memset(at, ' ', static_cast<size_t>(placed));
      state_.pendingBlanks -= placed;
    } else {
      placed = count < space ? count : space;
      std::memcpy(at, characters, static_cast<size_t>(placed));
      characters += placed;
      count -= placed;
    }
    unit_.position += placed;
    unit_.hasData = true;
  }
}

void ListWriter::endListRecord() {
  if (state_.recordChars == 0) {
    state_.pendingBlanks = 1;
    placeChars(0, nullptr);
  }
  int32_t count = state_.recordChars;
  while (count > unit_.bufferSize)
    count -= unit_.bufferSize;
  emitRecord(io_, unit_, count);
  unit_.line = LineState::open;
  unit_.controlDone = false;
  state_.recordChars = 0;
}

}  // namespace

// The first piece of a record takes its control bytes in front of its
// text, in the room the buffer keeps before it, so both go out in one
// write; only control bytes with no text after them, or bound for another
// descriptor, go out alone, and their result is not examined.
void emitRecord(ConsoleLayer& io, Unit& unit, int32_t count) {
  char* text = unit.recordBuffer;
  int32_t controlLength = 0;
  if (!unit.controlDone) {
    const ControlBytes& control = controlBytesFor(unit, text[0]);
    ++text;
    --count;
    unit.controlDone = true;
    if (count > 0 && controlDescriptor(unit) == unit.handle) {
      std::memcpy(text - sizeof control.bytes, control.bytes, sizeof control.bytes);
      controlLength = control.length;
      text -= controlLength;
    } else if (control.length > 0) {
      consoleWrite(io.host(), controlDescriptor(unit), control.begin(), control.length);
    }
  }
  unit.position = 0;
  unit.hasData = false;
  if (count <= 0)
    return;
  count += controlLength;
  WriteOutcome outcome = consoleWrite(io.host(), unit.handle, text, count);
  if (outcome.written >= count)
    return;
  // A full device and a refused write are errors; any other shortfall (a
  // reader that went away, say) is not, and the statement goes on.
  if (outcome.error == HostError::noSpace)
    raiseRuntimeError(io, noSpaceLeftOnDevice, io.currentKind());
  if (outcome.error == HostError::accessDenied)
    raiseRuntimeError(io, fileReadOnly, io.currentKind());
}

void writeCarriageControl(ConsoleLayer& io, Unit& unit, char control) {
  const ControlBytes& bytes = controlBytesFor(unit, control);
  if (bytes.length > 0)
    consoleWrite(io.host(), controlDescriptor(unit), bytes.begin(), bytes.length);
}

void executeListWrite(ConsoleLayer& io, Unit& unit, const StatementItem* items, int32_t count,
                      const char* capturesEnd) {
  ListWriter writer(io, unit);
  for (int32_t i = 0; i < count; ++i) {
    if (items[i].type == ItemType::int32)
      writer.writeInteger(items[i].value);
    else
      writer.writeText(capturesEnd - items[i].capture, items[i].length);
  }
  writer.endListRecord();
}
