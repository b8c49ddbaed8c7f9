// Fuzz target: the stacked process heap of the POSIX host, driven through
// the model check its test uses (tests/host/heap_model.h): the input bytes
// are the script of allocations and releases.
//
// This target is built without AddressSanitizer, so that the heap stacks
// its blocks in its region as the release build does (under the sanitizer
// every block would come from malloc); the model's own checks see what a
// block overlaps and where it ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/heap_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault = HeapModel::run(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "\nfuzz check failed: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
