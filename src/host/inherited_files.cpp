// Reading and writing the inherited-files block (see inherited_files.h).
#include "host/inherited_files.h"

#include <cstring>

namespace {

constexpr size_t countBytes = sizeof(int32_t);

// A 4-byte handle is widened with zeros, not sign-extended. The copy goes through memcpy because
// handles follow the flag bytes and may be unaligned: with three slots the first sits at offset 7.
uint64_t loadHandle(const unsigned char* at, size_t handleBytes) {
  if (handleBytes == sizeof(uint32_t)) {
    uint32_t narrow = 0;
    std::memcpy(&narrow, at, sizeof narrow);
    return narrow;
  }
  uint64_t wide = 0;
  std::memcpy(&wide, at, sizeof wide);
  return wide;
}

// For 4-byte handles only the low 32 bits are kept.
void storeHandle(unsigned char* at, uint64_t handle, size_t handleBytes) {
  if (handleBytes == sizeof(uint32_t)) {
    auto narrow = static_cast<uint32_t>(handle);
    std::memcpy(at, &narrow, sizeof narrow);
    return;
  }
  std::memcpy(at, &handle, sizeof handle);
}

}  // namespace

// Three slots with 4-byte handles take 4 + 3 * 5 = 19 bytes. A negative count would become a huge
// size_t, so callers must pass none.
size_t inheritedFilesSize(int32_t count, size_t handleBytes) {
  return countBytes + static_cast<size_t>(count) * (1 + handleBytes);
}

void writeInheritedFiles(unsigned char* block, int32_t count, const unsigned char* flags,
                         const uint64_t* handles, size_t handleBytes) {
  std::memcpy(block, &count, sizeof count);
  unsigned char* slotFlags = block + countBytes;
  unsigned char* slotHandles = slotFlags + count;
  for (int32_t slot = 0; slot < count; ++slot) {
    slotFlags[slot] = flags[slot];
    storeHandle(slotHandles + static_cast<size_t>(slot) * handleBytes, handles[slot], handleBytes);
  }
}

InheritedFiles::InheritedFiles(const unsigned char* block, size_t size, size_t handleBytes)
    : block_(block), handleBytes_(handleBytes) {
  // Returning early leaves count_ at 0, so a loop up to count() never touches the block, even a
  // null one.
  if (block == nullptr || size < countBytes)
    return;
  int32_t count = 0;
  std::memcpy(&count, block, sizeof count);
  // Compared as a slot count, so that no product can overflow.
  if (count < 0 || static_cast<size_t>(count) > (size - countBytes) / (1 + handleBytes))
    return;
  // A size of 19 with 4-byte handles admits (19 - 4) / 5 = 3 slots; surplus bytes are ignored.
  count_ = count;
}

unsigned char InheritedFiles::flags(int32_t slot) const {
  return block_[countBytes + static_cast<size_t>(slot)];
}

uint64_t InheritedFiles::handle(int32_t slot) const {
  // The handles begin after all count_ flags, whichever slot is asked for.
  const unsigned char* handles = block_ + countBytes + static_cast<size_t>(count_);
  return loadHandle(handles + static_cast<size_t>(slot) * handleBytes_, handleBytes_);
}
