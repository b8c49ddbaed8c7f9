// Fuzz target: the inherited-files block a parent process hands over, read
// from arbitrary bytes at both handle widths.  Nothing may be read past the
// block's end (the input is exactly as long as the block, so the address
// sanitizer sees any such read), and a block that is accepted, written out
// again from the slots it was read as, gives back the very bytes it was
// read from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/inherited_files.h"

namespace {

void fail(const char* what, size_t handleBytes) {
  std::fprintf(stderr, "\nfuzz check failed: %s (%zu-byte handles)\n", what, handleBytes);
  std::abort();
}

void checkWidth(const uint8_t* data, size_t size, size_t handleBytes) {
  InheritedFiles block(data, size, handleBytes);
  int32_t count = block.count();
  if (count < 0)
    fail("a negative slot count", handleBytes);
  std::vector<unsigned char> flags(static_cast<size_t>(count));
  std::vector<uint64_t> handles(static_cast<size_t>(count));
  for (int32_t slot = 0; slot < count; ++slot) {
    flags[static_cast<size_t>(slot)] = block.flags(slot);
    handles[static_cast<size_t>(slot)] = block.handle(slot);
  }
  int32_t announced = 0;
  if (size < sizeof announced) {
    if (count != 0)
      fail("a block shorter than its count field holds slots", handleBytes);
    return;
  }
  std::memcpy(&announced, data, sizeof announced);
  if (count == 0 && announced != 0)
    return;  // refused: it reads as holding no slot
  if (count != announced)
    fail("the slot count is neither the announced one nor 0", handleBytes);
  size_t written = inheritedFilesSize(count, handleBytes);
  if (written > size)
    fail("an accepted block is longer than the bytes it was read from", handleBytes);
  std::vector<unsigned char> again(written);
  writeInheritedFiles(again.data(), count, flags.data(), handles.data(), handleBytes);
  if (std::memcmp(again.data(), data, written) != 0)
    fail("an accepted block does not write back to the same bytes", handleBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkWidth(data, size, sizeof(uint32_t));
  checkWidth(data, size, sizeof(uint64_t));
  return 0;
}
