// A unit's record buffer: the bytes of the current record, the position of
// the next byte, the last index the record uses, the room kept in front of
// the record for its control bytes, and whether it holds output not yet
// written.  Input fills it a block at a time and takes it byte by byte;
// output is written a record at a time.  Only the operations below change
// where it stands, and only they write in front of its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Bytes kept free in front of a record, so that its carriage-control bytes
// (at most six, the first in place of the control character) can be laid
// in front of its text and go out in the same write.
constexpr int32_t recordHeadroom = 8;

// The control bytes a record's carriage control selects, right-aligned in
// eight bytes so that one fixed-size copy lays them in front of its text.
struct ControlBytes {
  char bytes[8];
  int32_t length;

  const char* begin() const { return bytes + sizeof bytes - length; }
};

// Laid in place of the control character and the headroom in front of it.
static_assert(sizeof ControlBytes::bytes <= recordHeadroom + 1);

class RecordBuffer {
 public:
  // No bytes at all: the internal-file unit's.
  RecordBuffer() = default;
  // A buffer over `block`, which holds blockSize(capacity) bytes: the
  // headroom, then the record's `capacity` bytes.  It starts empty.
  RecordBuffer(char* block, int32_t capacity)
      : bytes_(block + recordHeadroom), capacity_(capacity) {}
  static constexpr size_t blockSize(int32_t capacity) {
    return static_cast<size_t>(recordHeadroom) + static_cast<size_t>(capacity);
  }

  bool hasBytes() const { return bytes_ != nullptr; }
  int32_t capacity() const { return capacity_; }
  int32_t position() const { return position_; }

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
  // Takes `count` bytes at once.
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

  // Output: lays `count` bytes at the position, which moves past them; there
  // is room for them.  They wait there (hasData) until the record is
  // written or the output dropped.
  void place(const char* text, int32_t count) {
    std::memcpy(bytes_ + position_, text, static_cast<size_t>(count));
    position_ += count;
    hasData_ = true;
  }
  bool hasData() const { return hasData_; }
  // The record's text after its first byte, the control character, which
  // is not written, with `control` laid in front of it in that byte's place
  // and the headroom's: where the bytes to write begin.
  const char* textBehind(const ControlBytes& control) {
    char* text = bytes_ + 1;
    std::memcpy(text - sizeof control.bytes, control.bytes, sizeof control.bytes);
    return text - control.length;
  }
  // The record has been written: the next one starts at the first byte.
  void written() {
    position_ = 0;
    hasData_ = false;
  }
  // Output not yet written is forgotten; input stays where it stands.
  void dropOutput() {
    if (hasData_)
      written();
  }

 private:
  char* bytes_ = nullptr;
  int32_t capacity_ = 0;
  int32_t position_ = 0;
  int32_t lastIndex_ = -1;
  bool hasData_ = false;
};
