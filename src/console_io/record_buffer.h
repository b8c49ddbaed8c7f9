// A unit's record buffer: the bytes of the current record, the position of
// the next byte, and the last index the record uses.  Input fills it a
// block at a time and takes it byte by byte; output resets its position at
// each record.  Only the operations below change where it stands.
#pragma once

#include <cstdint>

// Bytes kept free just before a record buffer, so that a record's
// carriage-control bytes (at most six, the first in place of the control
// character) can be laid in front of its text and go out in the same write.
constexpr int32_t recordHeadroom = 8;

class RecordBuffer {
 public:
  // No bytes at all: the internal-file unit's.
  RecordBuffer() = default;
  // `capacity` bytes at `bytes`, with recordHeadroom free before them.  It
  // starts empty.
  RecordBuffer(char* bytes, int32_t capacity) : bytes_(bytes), capacity_(capacity) {}

  bool hasBytes() const { return bytes_ != nullptr; }
  int32_t capacity() const { return capacity_; }
  int32_t position() const { return position_; }
  int32_t lastIndex() const { return lastIndex_; }

  // The record's bytes.  A fill writes them from the start, then says how
  // many it wrote with `hold`.
  char* bytes() const { return bytes_; }

  // The record holds nothing (the state after `reset`, and before the
  // first fill).
  bool empty() const { return lastIndex_ < 0; }
  bool atStart() const { return position_ == 0; }
  // Every byte of the record has been taken.
  bool usedUp() const { return position_ > lastIndex_; }
  // The bytes not yet taken: `left` of them from `rest`.
  const char* rest() const { return bytes_ + position_; }
  int32_t left() const { return lastIndex_ + 1 - position_; }
  char peek() const { return bytes_[position_]; }

  // Takes the next byte; there is one.
  char next() { return bytes_[position_++]; }
  // Gives the byte just taken back, to be taken again.
  void unread() { --position_; }
  // Takes `count` bytes at once, or passes them (output).
  void advance(int32_t count) { position_ += count; }
  // Takes every byte that is left.
  void useUp() { position_ = lastIndex_ + 1; }

  // Empties the record.
  void reset() {
    position_ = 0;
    lastIndex_ = -1;
  }
  // The first `count` bytes are the record now, none of them taken yet.
  void hold(int32_t count) {
    position_ = 0;
    lastIndex_ = count - 1;
  }
  // Adds `c` at the record's end; there is room for it.
  void append(char c) { bytes_[++lastIndex_] = c; }
  // Back to the record's first byte, its end where it was.
  void rewind() { position_ = 0; }
  // The record may use every byte of the buffer (an output record).
  void useWholeBuffer() { lastIndex_ = capacity_ - 1; }

 private:
  char* bytes_ = nullptr;
  int32_t capacity_ = 0;
  int32_t position_ = 0;
  int32_t lastIndex_ = -1;
};
