// Units: the records a statement reads or writes through, the console
// units among them, their line state, the table they sit in, and what
// standard input handed over beyond the block a unit holds.
#pragma once

#include <cstdint>

// The unit codes that name the default unit, one for each direction.
constexpr int32_t defaultOutputUnit = -34000;
constexpr int32_t defaultInputUnit = -33000;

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
  bool hasData;      // the record buffer holds output not yet written
  bool controlDone;  // the current record's carriage control is written
  LineState line;
  bool atEndOfFile;
  char* recordBuffer;
  int32_t position;
  int32_t lastIndex;
  int32_t bufferSize;
  // The status of the last error raised on the unit (0 since the unit was
  // last resolved).  Nothing in the program reads it back; the tests do, to
  // see what a raise left on the unit.
  int32_t lastError;
};

struct UnitSlot {
  int32_t number;
  Unit* unit;
};

// What standard input handed over beyond the block now in the record
// buffer.  A terminal's read may bring several typed lines at once (keys
// typed ahead while the terminal is not in line mode); the lines after the
// first wait here, so records still come one line at a time.  And a full
// block that stopped inside a line, from a file or a pipe, leaves that
// line's end owed if input ends right after it.  (Defined with the
// console input records.)
class InputCarry {
 public:
  // Moves the carried bytes, up to and including their first line feed, to
  // the start of `block`; returns how many.
  int32_t takeLine(char* block);
  // Keeps what follows the first line feed in block[from, count) and
  // returns where the block now ends.  Only called once the carry is used
  // up, for a read no larger than the block's free room, so what is kept
  // always fits.
  int32_t keepAfterFirstLine(const char* block, int32_t from, int32_t count);

  // Whether a full block stopped inside a line; asking clears it.
  bool takeLineOwed() {
    bool owed = lineUnfinished_;
    lineUnfinished_ = false;
    return owed;
  }
  void setLineOwed(bool owed) { lineUnfinished_ = owed; }

 private:
  char bytes_[consoleBufferSize];
  int32_t count_ = 0;
  bool lineUnfinished_ = false;
};
