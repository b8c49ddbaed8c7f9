// The environment block a Windows process receives, walked into the list
// its variables are looked up in: every entry but the platform's own "="
// ones, in order, then the end marker, in a list exactly as long as the
// room it asks for; and blocks cut off anywhere, read only up to their end.
#include "host/environment_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Walked {
  size_t room;
  std::vector<std::string> entries;
};

// The block in a heap copy of exactly `size` bytes, and a list of exactly
// the room asked for, so that the address sanitizer sees a read past the
// one or a write past the other.  The list's slots hold something before,
// as a reused block does, so its end marker must be written, not found.
Walked walk(const std::string& bytes, size_t size) {
  auto block = std::make_unique<char[]>(size > 0 ? size : 1);
  std::memcpy(block.get(), bytes.data(), size);
  size_t room = environmentListRoom(block.get(), size);
  static const char stale[] = "STALE=1";
  std::unique_ptr<const char*[]> list(new const char*[room]);
  std::fill(list.get(), list.get() + room, stale);
  size_t count = listEnvironment(block.get(), size, list.get());
  EXPECT_EQ(count + 1, room) << "the list and its end marker fill the room exactly";
  EXPECT_EQ(list[count], nullptr);
  Walked walked{room, {}};
  for (size_t i = 0; i < count; ++i)
    walked.entries.emplace_back(list[i]);
  return walked;
}

// The entries, each with its zero byte, then the closing one.
std::string blockOf(const std::vector<std::string>& entries) {
  std::string bytes;
  for (const std::string& entry : entries)
    bytes += entry + '\0';
  return bytes + '\0';
}

const std::string block =
    blockOf({"=C:=C:\\lab", "PATH=C:\\bin", "=ExitCode=00000000", "COMSPEC=cmd.exe", "x="});
const size_t comspecAt = block.find("COMSPEC");

TEST(EnvironmentBlock, ListsEveryEntryButTheEqualsOnesThenTheEnd) {
  ASSERT_EQ(environmentBlockSize(block.data()), block.size());
  Walked walked = walk(block, block.size());
  EXPECT_EQ(walked.entries, (std::vector<std::string>{"PATH=C:\\bin", "COMSPEC=cmd.exe", "x="}));
}

TEST(EnvironmentBlock, EmptyBlocksAndBlocksCutShort) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t size;
    std::vector<std::string> entries;
  } cases[] = {
      {"no entries at all", std::string(1, '\0'), 1, {}},
      {"nothing but the platform's own entries", blockOf({"=C:=C:\\"}), 9, {}},
      {"no bytes", "", 0, {}},
      {"cut inside an entry", block, comspecAt + 3, {"PATH=C:\\bin"}},
      {"cut right after an entry's zero byte", block, comspecAt, {"PATH=C:\\bin"}},
      {"cut before the closing byte",
       block,
       block.size() - 1,
       {"PATH=C:\\bin", "COMSPEC=cmd.exe", "x="}},
      {"an entry without its zero byte", "A=1", 3, {}},
      {"entries after the closing byte are not read",
       std::string("A=1\0\0B=2\0\0", 10),
       10,
       {"A=1"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(walk(c.bytes, c.size).entries, c.entries) << c.what;
}

}  // namespace
