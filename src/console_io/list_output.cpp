// List-directed output: item layout, records and carriage control.
#include "console_io/list_output.h"

#include <cstring>

#include "console_io/raise.h"
#include "runtime/console_write.h"
#include "runtime/format_int.h"

namespace {

// The control bytes of each carriage-control character, for a unit whose
// line is open and for one whose line is not.
struct ControlBytes {
  const char* whenOpen;
  const char* otherwise;
};

ControlBytes controlBytesFor(char control) {
  switch (control) {
    case '0':
      return {"\r\n\r\n", "\r\n"};
    case '1':
      return {"\r\n\f\r \r", "\r\n\f\r \r"};
    case '+':
      return {"\r", "\r"};
    default:
      return {"\r\n", ""};
  }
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

void emitRecord(ConsoleLayer& io, Unit& unit, int32_t count) {
  const char* text = unit.recordBuffer;
  if (!unit.controlDone) {
    writeCarriageControl(io, unit, text[0]);
    ++text;
    --count;
    unit.controlDone = true;
  }
  unit.position = 0;
  unit.hasData = false;
  if (count <= 0)
    return;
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
  ControlBytes bytes = controlBytesFor(control);
  const char* chosen = unit.line == LineState::open ? bytes.whenOpen : bytes.otherwise;
  int descriptor = unit.handle == standardInput ? standardOutput : unit.handle;
  consoleWrite(io.host(), descriptor, chosen, static_cast<int32_t>(std::strlen(chosen)));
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
