// Fuzz target: the environment block a Windows process receives, from
// arbitrary bytes.  The input is exactly as long as the block, so the
// address sanitizer sees any read past its end, and the list exactly as
// long as the room it asks for.  The list must be every entry the bytes
// hold, in order, up to the first empty one or the first cut off before its
// zero byte, leaving out those that begin with "="; the same bytes closed
// by two zero bytes must give their size and the same list.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/environment_block.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "\nfuzz check failed: %s\n", what);
  std::abort();
}

// What the list must hold, found by a walk of this target's own.
std::vector<std::string> expectedEntries(const char* block, size_t size) {
  std::vector<std::string> entries;
  size_t at = 0;
  while (at < size && block[at] != '\0') {
    size_t end = at;
    while (end < size && block[end] != '\0')
      ++end;
    if (end == size)
      break;
    if (block[at] != '=')
      entries.emplace_back(block + at, end - at);
    at = end + 1;
  }
  return entries;
}

std::vector<std::string> listed(const char* block, size_t size) {
  size_t room = environmentListRoom(block, size);
  if (room < 1)
    fail("no room for the end marker");
  std::vector<const char*> list(room);
  size_t count = listEnvironment(block, size, list.data());
  if (count + 1 != room)
    fail("the list does not fill its room exactly");
  if (list[count] != nullptr)
    fail("the list does not end with nullptr");
  std::vector<std::string> entries;
  for (size_t i = 0; i < count; ++i) {
    if (list[i] < block || list[i] >= block + size)
      fail("an entry lies outside the block");
    entries.emplace_back(list[i]);
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> block(data, data + size);
  const char* bytes = block.data();
  std::vector<std::string> expected = expectedEntries(bytes, size);
  if (listed(bytes, size) != expected)
    fail("the list is not the block's entries");

  std::vector<char> closed(data, data + size);
  closed.push_back('\0');
  closed.push_back('\0');
  size_t closedSize = environmentBlockSize(closed.data());
  if (closedSize < 1 || closedSize > closed.size() || closed[closedSize - 1] != '\0')
    fail("the size of a closed block does not end at a zero byte");
  if (listed(closed.data(), closedSize) != expectedEntries(closed.data(), closed.size()))
    fail("a closed block's size cuts off entries");
  return 0;
}
