// A model check of the stacked heap, shared by its test and its fuzz
// target.  A script of bytes drives allocations (sizes 0, 1, odd, large,
// sizes around the room left at the region's end, and sizes at the top of
// the address space) and releases (the
// newest block, the oldest, any one), with a byte pattern written into
// both ends of every block.  Checked after each step: every block is
// aligned; a stacked block and its header lie inside the region; no block
// overlaps another block or a stacked block's header; a block that fits
// the room left is stacked.  Each block still holds its pattern when it is
// released, and once everything is released the region is whole again.
// The first fault found comes back as a text ("" when every check held).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/stacked_heap.h"

class HeapModel {
 public:
  static constexpr size_t maxLiveBlocks = 64;
  static constexpr size_t headerSize = sizeof(StackedHeap::BlockHeader);

  // Runs the script on a fresh heap.
  static std::string run(const uint8_t* script, size_t length) {
    auto heap = std::make_unique<StackedHeap>();
    HeapModel model(*heap);
    return model.runScript(script, length);
  }

 private:
  struct Block {
    char* at;
    size_t size;
    uint32_t id;
    bool stacked;
  };

  explicit HeapModel(StackedHeap& heap) : heap_(heap) {}

  const char* regionEnd() const { return heap_.regionBegin() + StackedHeap::regionSize; }

  static char patternByte(uint32_t id, size_t i) { return static_cast<char>(id * 131 + i * 7 + 1); }

  // The room above the topmost live stacked block, as a stacking heap
  // must leave it: a released block on top is given back at once.
  size_t roomLeft() const {
    size_t top = 0;
    for (const Block& block : live_) {
      if (!block.stacked)
        continue;
      size_t end = static_cast<size_t>(block.at - heap_.regionBegin()) + roundUp(block.size);
      top = end > top ? end : top;
    }
    return StackedHeap::regionSize - top;
  }

  static size_t roundUp(size_t size) { return (size + headerSize - 1) / headerSize * headerSize; }

  std::string runScript(const uint8_t* script, size_t length) {
    size_t at = 0;
    auto next = [&]() -> uint32_t { return at < length ? script[at++] : 0; };
    while (at < length) {
      uint32_t op = next() % 8;
      if (op < 5 && live_.size() == maxLiveBlocks)
        op = 6;
      std::string fault;
      switch (op) {
        case 0:
        case 1:
          fault = allocate(next() % 65, false);
          break;
        case 2:
          fault = allocate(((next() << 8 | next()) % 2048) | 1, false);
          break;
        case 3: {
          uint32_t large = next() << 8 | next();
          // The largest of these, 0xffff, asks for sizes at the very top of
          // the address space instead.
          fault = large == 0xffff ? allocateNearTheTop(next() % 48)
                                  : allocate(large * 2 % (StackedHeap::regionSize + 4096), false);
          break;
        }
        case 4: {
          // Sizes around what the room left can hold once a header is in it.
          long room = static_cast<long>(roomLeft()) - static_cast<long>(headerSize);
          long size = room + static_cast<long>(next() % 34) - 17;
          fault = allocate(size > 0 ? static_cast<size_t>(size) : 0, true);
          break;
        }
        case 5:
          fault = live_.empty() ? "" : release(live_.size() - 1);
          break;
        case 6:
          fault = live_.empty() ? "" : release(next() % live_.size());
          break;
        default:
          fault = live_.empty() ? "" : release(0);
          break;
      }
      if (!fault.empty())
        return fault;
    }
    // The oldest first, so every block but the last is released out of
    // order.
    while (!live_.empty()) {
      std::string fault = release(0);
      if (!fault.empty())
        return fault;
    }
    return regionIsWhole();
  }

  std::string allocate(size_t size, bool mustStackWhenItFits) {
    size_t room = roomLeft();
    char* at = static_cast<char*>(heap_.allocate(size));
    if (at == nullptr)
      return "allocate(" + std::to_string(size) + ") gave nullptr";
    Block block{at, size, nextId_++, heap_.inRegion(at)};
    std::string what = " (block of " + std::to_string(size) + " bytes)";
    auto address = reinterpret_cast<uintptr_t>(at);
    if (address % (block.stacked ? headerSize : alignof(std::max_align_t)) != 0)
      return "a block is not aligned" + what;
    auto regionFirst = reinterpret_cast<uintptr_t>(heap_.regionBegin());
    auto regionLast = reinterpret_cast<uintptr_t>(regionEnd());
    if (block.stacked &&
        (address < regionFirst + headerSize || address > regionLast || size > regionLast - address))
      return "a stacked block or its header runs past the region" + what;
    if (mustStackWhenItFits && roundUp(size) + headerSize <= room && !block.stacked)
      return "a block that fits the room left was not stacked" + what;
    for (const Block& other : live_) {
      if (overlaps(block, other))
        return "a block overlaps another block or its header" + what;
    }
    forEachPatterned(block, [&](size_t i) { at[i] = patternByte(block.id, i); });
    live_.push_back(block);
    return "";
  }

  // A size within `below` bytes of SIZE_MAX: rounding it up to the
  // header's size must not wrap it round to a small block in the region.
  // No allocator has that much, so nothing comes back, or at least nothing
  // stacked.  (Under AddressSanitizer every block comes from malloc, which
  // stops the process at such a size instead of failing, so the step is
  // left out there.)
  std::string allocateNearTheTop(uint32_t below) {
    if (StackedHeap::regionSize == 0)
      return "";
    size_t size = SIZE_MAX - below;
    void* at = heap_.allocate(size);
    if (at != nullptr && heap_.inRegion(at))
      return "a block of " + std::to_string(size) + " bytes was stacked in the region";
    heap_.release(at);
    return "";
  }

  // The bytes of a block that carry its pattern: its first and last
  // patternEnds bytes, where a neighbour's header or bytes would land (the
  // heap never writes into the middle of a block), so a large block costs
  // no more to check than a small one.
  static constexpr size_t patternEnds = 48;
  template <typename Visit>
  static void forEachPatterned(const Block& block, Visit visit) {
    for (size_t i = 0; i < block.size && i < patternEnds; ++i)
      visit(i);
    size_t tail = block.size > 2 * patternEnds ? block.size - patternEnds : patternEnds;
    for (size_t i = tail; i < block.size; ++i)
      visit(i);
  }

  // The bytes a block takes: a stacked one its header too.
  static bool overlaps(const Block& a, const Block& b) {
    const char* aFirst = a.stacked ? a.at - headerSize : a.at;
    const char* bFirst = b.stacked ? b.at - headerSize : b.at;
    const char* aEnd = a.at + a.size;
    const char* bEnd = b.at + b.size;
    // Blocks of 0 bytes from malloc still have an address of their own.
    if (!a.stacked && a.size == 0)
      aEnd = a.at + 1;
    if (!b.stacked && b.size == 0)
      bEnd = b.at + 1;
    return aFirst < bEnd && bFirst < aEnd;
  }

  std::string release(size_t index) {
    Block block = live_[index];
    size_t changed = block.size;
    forEachPatterned(block, [&](size_t i) {
      if (changed == block.size && block.at[i] != patternByte(block.id, i))
        changed = i;
    });
    if (changed != block.size)
      return "a block's bytes changed while it was live (block of " + std::to_string(block.size) +
             " bytes, byte " + std::to_string(changed) + ")";
    live_.erase(live_.begin() + static_cast<long>(index));
    heap_.release(block.at);
    return "";
  }

  // With nothing live, one block as large as the region can hold sits at
  // its start.
  std::string regionIsWhole() {
    if (StackedHeap::regionSize < headerSize)
      return "";
    size_t whole = StackedHeap::regionSize - headerSize;
    char* at = static_cast<char*>(heap_.allocate(whole));
    bool atStart = at == heap_.regionBegin() + headerSize;
    heap_.release(at);
    return atStart ? "" : "the region is not whole once every block is released";
  }

  StackedHeap& heap_;
  std::vector<Block> live_;
  uint32_t nextId_ = 1;
};
