// The stacked process heap.
#include "host/stacked_heap.h"

#include <cstdint>
#include <cstdlib>

StackedHeap::BlockHeader* StackedHeap::headerAt(size_t offset) {
  return reinterpret_cast<BlockHeader*>(region_ + offset);
}

bool StackedHeap::inRegion(const void* block) const {
  auto address = reinterpret_cast<uintptr_t>(block);
  auto first = reinterpret_cast<uintptr_t>(region_);
  return address >= first && address < first + sizeof region_;
}

void* StackedHeap::allocate(size_t size) {
  size_t rounded = (size + sizeof(BlockHeader) - 1) & ~(sizeof(BlockHeader) - 1);
  // Size is tested first because rounding a huge one wraps to a small number. With 16-byte
  // headers, 20 rounds to 32 and 0 stays 0, leaving a header alone.
  if (size <= regionSize && regionSize - top_ >= rounded + sizeof(BlockHeader)) {
    BlockHeader* header = headerAt(top_);
    *header = BlockHeader{topBlock_, false};
    topBlock_ = top_;
    top_ += sizeof(BlockHeader) + rounded;
    ++stackedBlocks_;
    return header + 1;
  }
  return std::malloc(size > 0 ? size : 1);
}

void StackedHeap::release(void* block) {
  if (!inRegion(block)) {
    std::free(block);
    return;
  }
  static_cast<BlockHeader*>(block)[-1].released = true;
  // With A, B and C stacked, releasing B only marks it; releasing C then pops both. The block
  // count ends the walk, since the bottom block's below is 0, its own offset.
  while (stackedBlocks_ > 0 && headerAt(topBlock_)->released) {
    top_ = topBlock_;
    topBlock_ = headerAt(topBlock_)->below;
    --stackedBlocks_;
  }
}
