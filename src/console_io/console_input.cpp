// Console input records.
#include "console_io/console_input.h"

#include <cstring>

#include "console_io/list_output.h"
#include "console_io/raise.h"
#include "host/host.h"

char nextRecordChar(ConsoleLayer& io, Unit& unit) {
  if (unit.position > unit.lastIndex)
    return refillRecordBuffer(io, unit);
  return unit.recordBuffer[unit.position++];
}

int32_t InputCarry::takeLine(char* block) {
  int32_t taken = 0;
  while (taken < count_) {
    char c = bytes_[taken];
    block[taken++] = c;
    if (c == '\n')
      break;
  }
  std::memmove(bytes_, bytes_ + taken, static_cast<size_t>(count_ - taken));
  count_ -= taken;
  return taken;
}

// At a terminal a block ends at the first line feed; whatever the same
// read brought after it is kept for the records that follow.
int32_t InputCarry::keepAfterFirstLine(const char* block, int32_t from, int32_t count) {
  const void* lineFeed = std::memchr(block + from, '\n', static_cast<size_t>(count - from));
  if (lineFeed == nullptr)
    return count;
  int32_t end = static_cast<int32_t>(static_cast<const char*>(lineFeed) - block) + 1;
  std::memcpy(bytes_ + count_, block + end, static_cast<size_t>(count - end));
  count_ += count - end;
  return end;
}

namespace {

// Whether the block ends the input: Ctrl-Z right before the line end of a
// terminal line, or, in a block from a file or a pipe, as its third-last
// byte (the byte before a CR LF).  A terminal here ends a line with a lone
// line feed, so there the byte before it is the one to test; a terminal
// that ends lines with CR LF is tested like a block.
bool blockEndsInput(const char* block, int32_t n, bool terminal) {
  if (terminal) {
    if (block[n - 1] != '\n')
      return false;
    int32_t before = n >= 2 && block[n - 2] == '\r' ? n - 3 : n - 2;
    return before >= 0 && block[before] == ctrlZ;
  }
  return n > 2 && block[n - 3] == ctrlZ;
}

}  // namespace

GatheredBlock gatherInputBlock(ConsoleLayer& io, char* block) {
  InputCarry& carry = io.inputCarry();
  bool terminal = io.stdinIsConsole();
  int32_t count = carry.takeLine(block);
  for (;;) {
    if (count > 0 && block[count - 1] == '\n')
      return {count, BlockEnd::lineEnd};
    if (count == consoleBufferSize)
      return {count, BlockEnd::full};
    int32_t n = io.host().readBytes(standardInput, block + count, consoleBufferSize - count);
    if (n <= 0)
      return {count, n == 0 ? BlockEnd::endOfInput : BlockEnd::failed};
    count = terminal ? carry.keepAfterFirstLine(block, count, count + n) : count + n;
  }
}

char refillRecordBuffer(ConsoleLayer& io, Unit& unit) {
  InputCarry& carry = io.inputCarry();
  GatheredBlock gathered = gatherInputBlock(io, unit.recordBuffer);
  int32_t n = gathered.count;
  unit.position = 0;
  unit.lastIndex = n - 1;
  bool lineOwed = carry.takeLineOwed();
  if (n == 0 && lineOwed) {
    // Input ended right after a full block that stopped inside a line: that
    // line still gets its end, and end of input comes with the next read.
    unit.recordBuffer[0] = '\n';
    unit.lastIndex = 0;
    unit.position = 1;
    return '\n';
  }
  if (n == 0 && gathered.end == BlockEnd::failed)
    raiseRuntimeError(io, fileNotOpenForReading, io.currentKind());
  if (n == 0) {
    unit.atEndOfFile = true;
    raiseRuntimeError(io, endOfFileEncountered, io.currentKind());
  }
  bool endsLine = unit.recordBuffer[n - 1] == '\n';
  // A block that input ended in the middle of a line (the last line of a
  // file without its terminator) still ends a record there.
  if (n < unit.bufferSize && !endsLine)
    unit.recordBuffer[++unit.lastIndex] = '\n';
  // A terminal line is gathered whole, so a full block that does not end
  // the line means the line is longer than a record can hold.
  if (n == unit.bufferSize && !endsLine && io.stdinIsConsole())
    raiseRuntimeError(io, terminalBufferOverflow, io.currentKind());
  if (blockEndsInput(unit.recordBuffer, n, io.stdinIsConsole())) {
    unit.atEndOfFile = true;
    raiseRuntimeError(io, endOfFileEncountered, io.currentKind());
  }
  carry.setLineOwed(n == unit.bufferSize && !endsLine);
  unit.position = 1;
  return unit.recordBuffer[0];
}

void finishInputRecord(ConsoleLayer& io, Unit& unit) {
  if (io.stdinIsConsole()) {
    if (unit.position == 0 && unit.lastIndex < 0)
      refillRecordBuffer(io, unit);  // wait for a whole line, and drop it
    unit.lastIndex = -1;
    unit.position = 0;
  } else {
    while (nextRecordChar(io, unit) != '\n') {
    }
  }
  unit.line = LineState::none;
}

void beginConsoleInput(ConsoleLayer& io, Unit& unit) {
  if (unit.line == LineState::open && !unit.controlDone)
    writeCarriageControl(io, unit, ' ');
  if (unit.line == LineState::open) {
    // Output text left in the shared buffer must never be read as input.
    unit.controlDone = false;
    unit.lastIndex = -1;
  }
}
