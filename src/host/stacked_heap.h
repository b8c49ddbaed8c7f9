// The process heap of the POSIX host: blocks stacked in one fixed region.
//
// Almost every block the program asks for is either kept for the whole run
// (tables, units, buffers) or given back before the next one is asked for
// (the scratch copy of a concatenation, the pause's reply line, the command
// search's texts), so stacking them costs a few instructions a
// request instead of the general allocator's first-use set-up and
// bookkeeping, and the untouched part of the region costs no memory.  A block
// released out of order is marked and given back once every block above it
// has gone.  Whatever does not fit comes from malloc.  Under AddressSanitizer
// every block comes from malloc, so its checks see each one.
#pragma once

#include <cstddef>

#include "host/address_sanitizer.h"

class StackedHeap {
 public:
  StackedHeap() = default;
  StackedHeap(const StackedHeap&) = delete;
  StackedHeap& operator=(const StackedHeap&) = delete;

  // Sits just before each stacked block; its size keeps blocks aligned for
  // any type.
  struct alignas(16) BlockHeader {
    size_t below;  // offset of the header of the block below this one
    bool released;
  };

  static constexpr size_t regionSize = GREETING_ADDRESS_SANITIZER ? 0 : 64 * 1024;

  // Never nullptr unless malloc itself fails; a size of 0 gets a block too.
  void* allocate(size_t size);
  // Takes nullptr.
  void release(void* block);

  // Where the stacked blocks lie, headers included: regionSize bytes from
  // regionBegin().  The heap's checks use them to see that every block
  // stays inside.
  const char* regionBegin() const { return region_; }
  bool inRegion(const void* block) const;

 private:
  BlockHeader* headerAt(size_t offset);

  alignas(16) char region_[regionSize + sizeof(BlockHeader)];
  size_t top_ = 0;       // offset just past the topmost block
  size_t topBlock_ = 0;  // offset of the topmost block's header
  size_t stackedBlocks_ = 0;
};
