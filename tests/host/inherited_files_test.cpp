// The inherited-files block as this process writes it for a program it
// starts, and as start-up reads one from its parent: layout and size for
// both handle widths, and blocks too short for what they announce.
#include "host/inherited_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A block of exactly `size` bytes on the heap, so that the address
// sanitizer sees a read past its end.
std::unique_ptr<unsigned char[]> blockOf(size_t size, int32_t count) {
  auto block = std::make_unique<unsigned char[]>(size);
  std::memset(block.get(), 0x5a, size);
  if (size >= sizeof count)
    std::memcpy(block.get(), &count, sizeof count);
  return block;
}

TEST(InheritedFiles, WritesCountFlagsThenHandlesAndReadsThemBack) {
  const unsigned char flags[] = {0x89, 0x81, 0xc1};
  const uint64_t handles[] = {0x10, 0x2c, 0xffffffff};
  struct Case {
    size_t handleBytes;
    size_t size;
  } cases[] = {{4, 19}, {8, 31}};
  for (const Case& c : cases) {
    ASSERT_EQ(inheritedFilesSize(3, c.handleBytes), c.size);
    std::vector<unsigned char> block(c.size);
    writeInheritedFiles(block.data(), 3, flags, handles, c.handleBytes);

    int32_t count = 0;
    std::memcpy(&count, block.data(), sizeof count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<unsigned char>(block.begin() + 4, block.begin() + 7),
              std::vector<unsigned char>(flags, flags + 3));
    InheritedFiles read(block.data(), block.size(), c.handleBytes);
    ASSERT_EQ(read.count(), 3) << c.handleBytes;
    for (int32_t slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(read.flags(slot), flags[slot]);
      EXPECT_EQ(read.handle(slot), handles[slot]) << "slot " << slot << ", " << c.handleBytes;
    }
  }
  // A 4-byte handle sits right after the flags, in the machine's order.
  std::vector<unsigned char> narrow(19);
  writeInheritedFiles(narrow.data(), 3, flags, handles, 4);
  uint32_t second = 0;
  std::memcpy(&second, narrow.data() + 7 + 4, sizeof second);
  EXPECT_EQ(second, 0x2cu);
}

// A parent with more files than a handle table's first 32 hands over a
// block of as many slots: the handles sit after all of the flags.
TEST(InheritedFiles, MoreSlotsThanTheFirst32) {
  const int32_t count = 40;
  std::vector<unsigned char> flags(count);
  std::vector<uint64_t> handles(count);
  for (int32_t slot = 0; slot < count; ++slot) {
    flags[static_cast<size_t>(slot)] = static_cast<unsigned char>(slot < 3 ? 0x81 : 0x00);
    handles[static_cast<size_t>(slot)] = 0x100 + 4 * static_cast<uint64_t>(slot);
  }
  for (size_t handleBytes : {size_t{4}, size_t{8}}) {
    std::vector<unsigned char> block(inheritedFilesSize(count, handleBytes));
    ASSERT_EQ(block.size(), 4 + count * (1 + handleBytes));
    writeInheritedFiles(block.data(), count, flags.data(), handles.data(), handleBytes);
    // Slot 1's handle, in the machine's order, at its width.
    const unsigned char* second = block.data() + 4 + count + handleBytes;
    uint32_t narrow = 0;
    uint64_t wide = 0;
    if (handleBytes == 4)
      std::memcpy(&narrow, second, 4);
    else
      std::memcpy(&wide, second, 8);
    EXPECT_EQ(handleBytes == 4 ? narrow : wide, handles[1]) << handleBytes << "-byte handles";
    InheritedFiles read(block.data(), block.size(), handleBytes);
    ASSERT_EQ(read.count(), count);
    for (int32_t slot = 0; slot < count; ++slot) {
      EXPECT_EQ(read.flags(slot), flags[static_cast<size_t>(slot)]) << "slot " << slot;
      EXPECT_EQ(read.handle(slot), handles[static_cast<size_t>(slot)])
          << "slot " << slot << ", " << handleBytes << "-byte handles";
    }
  }
}

TEST(InheritedFiles, ABlockTooShortForItsCountHoldsNoSlot) {
  struct Case {
    const char* name;
    size_t size;
    int32_t count;
    size_t handleBytes;
    int32_t slots;
  } cases[] = {
      {"shorter than the count field", 3, 0, 4, 0},
      {"the count alone, zero slots", 4, 0, 4, 0},
      {"one byte short of three 4-byte slots", 18, 3, 4, 0},
      {"exactly three 4-byte slots", 19, 3, 4, 3},
      {"room to spare", 19, 2, 4, 2},
      {"three 8-byte slots less one byte", 30, 3, 8, 0},
      {"exactly three 8-byte slots", 31, 3, 8, 3},
      {"a negative count", 19, -1, 4, 0},
      {"a count whose size overflows", 19, 0x7fffffff, 8, 0},
      {"a count of 4 in a 19-byte block", 19, 4, 4, 0},
  };
  for (const Case& c : cases) {
    auto block = blockOf(c.size, c.count);
    InheritedFiles read(block.get(), c.size, c.handleBytes);
    EXPECT_EQ(read.count(), c.slots) << c.name;
    // Every slot it admits to can be read without leaving the block.
    for (int32_t slot = 0; slot < read.count(); ++slot) {
      EXPECT_EQ(read.flags(slot), 0x5a) << c.name;
      EXPECT_NE(read.handle(slot), 0u) << c.name;
    }
  }
  EXPECT_EQ(InheritedFiles(nullptr, 19, 4).count(), 0) << "no block at all";
}

}  // namespace
