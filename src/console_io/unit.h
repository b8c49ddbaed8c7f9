// Units: the records a statement reads or writes through, the console
// units among them, their line state and the table they sit in.
#pragma once

#include <cstdint>

#include "console_io/record_buffer.h"

// The unit codes that name the default unit, one for each direction.
constexpr int32_t defaultOutputUnit = -34000;
constexpr int32_t defaultInputUnit = -33000;
// The numbers that are the console, in the statement's direction, while
// nothing else is connected to them.
constexpr int32_t preconnectedInputUnit = 5;
constexpr int32_t preconnectedOutputUnit = 6;
// Any other unit code lies within this many of zero.
constexpr int32_t largestUnitNumber = 32767;

// A console unit's record buffer, and the slots of the unit table.
constexpr int32_t consoleBufferSize = 132;
constexpr int32_t unitSlotCount = 64;
constexpr int32_t consoleSlot = 61;        // console input, or the shared console
constexpr int32_t consoleOutputSlot = 62;  // console output when the console is split
constexpr int32_t internalSlot = 63;

// What a unit is connected to.  Higher values are other kinds of file,
// which this program never connects; those above highestFormattedKind take
// no formatted statement.
enum class UnitKind : int32_t { internalFile = 0, formattedSequential = 1, directAccess = 2 };
constexpr UnitKind highestFormattedKind{3};

// Where a unit's output line stands.  Line breaks are written before a
// record, so after a record the line stays open until something ends it.
enum class LineState {
  none,  // nothing written since the last input record, or never
  open,  // a record was written; the next record, input or exit ends it
};

struct Unit {
  char name[16];
  int32_t handle;
  UnitKind kind;
  bool controlDone;  // the current record's carriage control is written
  LineState line;
  bool atEndOfFile;
  RecordBuffer record;
  // The status of the last error raised on the unit (0 since the unit was
  // last resolved).  Nothing in the program reads it back; the tests do, to
  // see what a raise left on the unit.
  int32_t lastError;
};

struct UnitSlot {
  int32_t number;
  Unit* unit;
};
