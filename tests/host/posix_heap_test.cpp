// The POSIX host's stacked heap: blocks do not overlap, space comes back
// once everything above it is released, and what does not fit still comes
// from the general allocator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/address_sanitizer.h"
#include "host/heap_model.h"
#include "host/host_posix.h"

namespace {

char* take(PosixHost& host, size_t size) {
  char* block = static_cast<char*>(host.allocate(size));
  EXPECT_NE(block, nullptr);
  std::memset(block, 0x5a, size);
  return block;
}

bool disjoint(const char* a, size_t aSize, const char* b, size_t bSize) {
  return a + aSize <= b || b + bSize <= a;
}

TEST(PosixHeap, BlocksAreAlignedAndDoNotOverlap) {
  PosixHost host(nullptr, nullptr);
  char* a = take(host, 1);
  char* b = take(host, 40);
  char* c = take(host, 0);
  for (char* block : {a, b, c})
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  EXPECT_TRUE(disjoint(a, 1, b, 40));
  EXPECT_TRUE(disjoint(b, 40, c, 1));
  EXPECT_TRUE(disjoint(a, 1, c, 1));
  host.release(c);
  host.release(b);
  host.release(a);
}

TEST(PosixHeap, OutOfOrderReleaseComesBackWithTheBlockAbove) {
#if GREETING_ADDRESS_SANITIZER
  GTEST_SKIP() << "under AddressSanitizer every block comes from malloc";
#endif
  PosixHost host(nullptr, nullptr);
  char* kept = take(host, 100);
  char* first = take(host, 32);
  char* second = take(host, 32);
  host.release(first);
  // `first` is still under `second`, so a new block must not reuse it.
  char* third = take(host, 32);
  EXPECT_GT(third, second);
  host.release(third);
  host.release(second);
  // Both are gone now, so the space right above `kept` is free again.
  EXPECT_EQ(take(host, 32), first);
  EXPECT_EQ(std::memcmp(kept, std::string(100, '\x5a').data(), 100), 0);
  host.release(first);
  host.release(kept);
}

TEST(PosixHeap, BlocksLargerThanTheRegionStillArrive) {
  PosixHost host(nullptr, nullptr);
  size_t size = 1 << 20;
  char* large = take(host, size);
  large[size - 1] = 1;
  char* small = take(host, 8);
  host.release(large);
  host.release(small);
  host.release(nullptr);
}

// The model check on scripts that reach the edges on purpose, then on many
// random ones.  A script is a run of steps: 0 n allocates n % 65 bytes, 4 d
// allocates what the room left holds, plus d % 34 - 17 bytes; 5 releases
// the newest block, 6 i block i, 7 the oldest; 3 255 255 d asks for
// SIZE_MAX - d % 48 bytes.
TEST(PosixHeap, ModelOfAllocationsAndReleases) {
  struct Script {
    const char* what;
    std::vector<uint8_t> steps;
  } scripts[] = {
      {"one-byte blocks side by side", {0, 1, 0, 1, 0, 1, 6, 1, 5, 5}},
      {"empty blocks between others", {0, 0, 0, 1, 0, 0, 0, 64, 7, 7}},
      {"the region filled exactly", {4, 17, 0, 1, 7}},
      {"one byte more than the region holds", {4, 18}},
      {"a header's size more than the region holds", {4, 33}},
      {"the last room filled after small blocks", {0, 3, 0, 17, 4, 17, 4, 17, 6, 0, 5, 5}},
      {"a block less than the region holds", {4, 1, 0, 0, 0, 1}},
      {"SIZE_MAX, then a small block", {3, 255, 255, 0, 0, 9}},
      {"SIZE_MAX less a header's size", {3, 255, 255, 16, 0, 9}},
      {"the largest sizes below SIZE_MAX", {3, 255, 255, 1, 3, 255, 255, 15, 3, 255, 255, 47}},
  };
  for (const Script& script : scripts)
    EXPECT_EQ(HeapModel::run(script.steps.data(), script.steps.size()), "") << script.what;

  std::mt19937 random(2004);
  for (int run = 0; run < 300; ++run) {
    std::vector<uint8_t> steps(400);
    for (uint8_t& step : steps)
      step = static_cast<uint8_t>(random());
    ASSERT_EQ(HeapModel::run(steps.data(), steps.size()), "") << "random script " << run;
  }
}

}  // namespace
