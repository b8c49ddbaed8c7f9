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
// buffer.  A read from a terminal or a pipe may bring several lines at once
// (keys typed ahead while the terminal is not in line mode, or what a
// writer wrote so far); the lines after the first wait here, so records
// still come one line at a time.  And a full block that stopped inside a
// line, from a file or a pipe, leaves that line's end owed if input ends
// right after it.  (The console input records decide what a line end is;
// this only keeps the bytes.)
class InputCarry {
 public:
  const char* bytes() const { return bytes_; }
  int32_t count() const { return count_; }

  // Moves the first `taken` carried bytes to the start of `block`.
  void moveOut(char* block, int32_t taken);
  // Keeps `count` more bytes.  Only called once the carry is used up, for
  // a read no larger than the block's free room, so they always fit.
  void keep(const char* bytes, int32_t count);

  // Whether a full block stopped inside a line; asking clears it.
  bool takeLineOwed() {
    bool owed = lineUnfinished_;
    lineUnfinished_ = false;
    return owed;
  }
  // The full block that ends at `blockEnd` stopped inside a line; its last
  // two bytes are kept.
  void oweLineEnd(const char* blockEnd) {
    lineUnfinished_ = true;
    tail_[0] = blockEnd[-2];
    tail_[1] = blockEnd[-1];
  }
  // Byte `i` (0 or 1) of the last two of the last full block that owed a
  // line end.
  char tail(int32_t i) const { return tail_[i]; }

  // A line ended at a CR whose next byte has not come yet: a LF that comes
  // next, in the carry or in a later read, ends the same line.  Asking
  // clears it.
  void lineEndedAtCarriageReturn() { lineFeedMayFollow_ = true; }
  bool takeLineFeedMayFollow() {
    bool may = lineFeedMayFollow_;
    lineFeedMayFollow_ = false;
    return may;
  }
  // Drops the first carried byte; there is one.
  void dropFirst();

 private:
  char bytes_[consoleBufferSize];
  int32_t count_ = 0;
  bool lineUnfinished_ = false;
  char tail_[2] = {0, 0};
  bool lineFeedMayFollow_ = false;
};
