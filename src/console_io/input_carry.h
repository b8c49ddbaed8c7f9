// What standard input handed over beyond the block a console unit holds:
// the lines read ahead, the line end a full block may still owe, and how
// much of the block itself came from standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console_io/unit.h"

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
  void moveOut(char* block, int32_t taken) {
    std::memcpy(block, bytes_, static_cast<size_t>(taken));
    std::memmove(bytes_, bytes_ + taken, static_cast<size_t>(count_ - taken));
    count_ -= taken;
  }
  // Keeps `count` more bytes.  Only called once the carry is used up, for
  // a read no larger than the block's free room, so they always fit.
  void keep(const char* bytes, int32_t count) {
    std::memcpy(bytes_ + count_, bytes, static_cast<size_t>(count));
    count_ += count;
  }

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
  void dropFirst() {
    std::memmove(bytes_, bytes_ + 1, static_cast<size_t>(count_ - 1));
    --count_;
  }

  // How many bytes of the block now in the record buffer came from
  // standard input, from its start: a line end the refill adds is not one
  // of them, so it is never given back.
  void holdBlockFromInput(int32_t count) { blockFromInput_ = count; }
  int32_t blockFromInput() const { return blockFromInput_; }

 private:
  char bytes_[consoleBufferSize];
  int32_t count_ = 0;
  bool lineUnfinished_ = false;
  char tail_[2] = {0, 0};
  bool lineFeedMayFollow_ = false;
  int32_t blockFromInput_ = 0;
};
