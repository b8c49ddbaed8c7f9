// Walking the environment block (see environment_block.h).
#include "host/environment_block.h"

#include <cstring>

namespace {

// The one walk: calls `take` for every entry the list holds, in order, and
// returns how many there were.
template <typename Take>
size_t walkEntries(const char* block, size_t size, Take take) {
  size_t count = 0;
  size_t at = 0;
  while (at < size && block[at] != '\0') {
    const void* end = std::memchr(block + at, '\0', size - at);
    if (end == nullptr)
      break;  // cut off before its zero byte
    size_t length = static_cast<size_t>(static_cast<const char*>(end) - (block + at));
    if (block[at] != '=')
      take(count++, block + at);
    at += length + 1;
  }
  return count;
}

}  // namespace

size_t environmentBlockSize(const char* block) {
  const char* entry = block;
  while (*entry != '\0')
    entry += std::strlen(entry) + 1;
  return static_cast<size_t>(entry - block) + 1;
}

size_t environmentListRoom(const char* block, size_t size) {
  return walkEntries(block, size, [](size_t, const char*) {}) + 1;
}

size_t listEnvironment(const char* block, size_t size, const char** list) {
  size_t count = walkEntries(block, size, [list](size_t i, const char* entry) { list[i] = entry; });
  list[count] = nullptr;
  return count;
}
