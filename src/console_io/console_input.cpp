// Console input records.
#include "console_io/console_input.h"

#include "console_io/list_output.h"
#include "console_io/raise.h"
#include "host/host.h"

char nextRecordChar(ConsoleLayer& io, Unit& unit) {
  if (unit.position > unit.lastIndex)
    return refillRecordBuffer(io, unit);
  return unit.recordBuffer[unit.position++];
}

char refillRecordBuffer(ConsoleLayer& io, Unit& unit) {
  int32_t n = io.host().readBytes(standardInput, unit.recordBuffer, unit.bufferSize);
  unit.position = 0;
  unit.lastIndex = n - 1;
  if (n == 0) {
    unit.atEndOfFile = true;
    raiseRuntimeError(io, endOfFileEncountered, io.currentKind());
  }
  if (n < 0) {
    unit.lastIndex = -1;
    raiseRuntimeError(io, fileNotOpenForReading, io.currentKind());
  }
  bool endsLine = unit.recordBuffer[n - 1] == '\n';
  // A short read that does not end a line (the last line of a file without
  // its terminator, a partial write into a pipe) still ends a record here.
  if (n < unit.bufferSize && !endsLine)
    unit.recordBuffer[++unit.lastIndex] = '\n';
  // A terminal hands over one line per read, so a full block that does not
  // end the line means the line is longer than a record can hold.
  if (n == unit.bufferSize && !endsLine && io.stdinIsConsole())
    raiseRuntimeError(io, terminalBufferOverflow, io.currentKind());
  if (n > 2 && unit.recordBuffer[n - 3] == ctrlZ) {
    unit.atEndOfFile = true;
    raiseRuntimeError(io, endOfFileEncountered, io.currentKind());
  }
  unit.position = 1;
  return unit.recordBuffer[0];
}

void finishInputRecord(ConsoleLayer& io, Unit& unit) {
  if (io.stdinIsConsole()) {
    if (unit.position == 0) {
      if (unit.lastIndex < 0)
        refillRecordBuffer(io, unit);  // wait for a whole line, and drop it
      else
        unit.position = 1;
    }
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
