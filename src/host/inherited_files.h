// The inherited-files block: how a parent process hands its low-level
// files to a program it starts, through the reserved block of the start-up
// information.  The block is a 32-bit count n, then n flag bytes, then n
// handles, one per slot of the handle table from slot 0 up, each as wide as
// a handle of the platform (4 bytes on 32-bit Windows, so the block is
// 5n + 4 bytes; 8 on 64-bit), all in the machine's byte order.
//
// Reading and writing the block are plain byte work with no platform type,
// so that they are compiled, and tested, on every platform; the Win32 host
// fills and takes over its handle table with them.
#pragma once

#include <cstddef>
#include <cstdint>

// Flags of a slot, as the run-time of a started program reads them.
constexpr unsigned char inheritedSlotOpen = 0x01;
constexpr unsigned char inheritedSlotPipe = 0x08;
constexpr unsigned char inheritedSlotDevice = 0x40;
constexpr unsigned char inheritedSlotText = 0x80;

// The size of a block of `count` slots with handles of `handleBytes` bytes.
size_t inheritedFilesSize(int32_t count, size_t handleBytes);

// Writes a block of `count` slots to `block`, which holds
// inheritedFilesSize(count, handleBytes) bytes.  `handleBytes` is 4 or 8.
void writeInheritedFiles(unsigned char* block, int32_t count, const unsigned char* flags,
                         const uint64_t* handles, size_t handleBytes);

// A block received from a parent, read in place.  A block that is missing,
// shorter than its count field, or too short for the slots its count
// announces (a negative count included) reads as holding no slot at all:
// nothing past its end is ever read.
class InheritedFiles {
 public:
  InheritedFiles(const unsigned char* block, size_t size, size_t handleBytes);

  int32_t count() const { return count_; }
  // For 0 <= slot < count().
  unsigned char flags(int32_t slot) const;
  uint64_t handle(int32_t slot) const;

 private:
  const unsigned char* block_;
  size_t handleBytes_;
  int32_t count_ = 0;
};
