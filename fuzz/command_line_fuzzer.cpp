// Fuzz target: splitting a Windows command line.  The input is read twice.
// As a line (up to its first zero byte), split into a list and a text
// buffer of exactly the room the split asks for: nothing may be written
// past either, and every argument lies inside the text.  As an argument
// list (its zero bytes separate the arguments; the first is the program
// name, whose double quotes are dropped since a name cannot hold one),
// quoted by the platform's rules into one line: the line must split back
// to the very same list.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/quote_arguments.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& line) {
  std::fprintf(stderr, "\nfuzz check failed: %s\nline: [%s]\n", what, line.c_str());
  std::abort();
}

std::vector<std::string> split(const std::string& line) {
  std::vector<char*> list(splitArgumentRoom(line.c_str()));
  std::vector<char> text(splitTextRoom(line.c_str()));
  int32_t count = splitCommandLine(line.c_str(), list.data(), text.data());
  if (count < 1 || static_cast<size_t>(count) >= list.size())
    fail("the count does not fit the room asked for", line);
  if (list[static_cast<size_t>(count)] != nullptr)
    fail("the list does not end with nullptr", line);
  std::vector<std::string> arguments;
  const char* textEnd = text.data() + text.size();
  for (int32_t i = 0; i < count; ++i) {
    const char* argument = list[static_cast<size_t>(i)];
    if (argument < text.data() || argument >= textEnd ||
        std::memchr(argument, '\0', static_cast<size_t>(textEnd - argument)) == nullptr)
      fail("an argument lies outside the text", line);
    arguments.emplace_back(argument);
  }
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  split(std::string(bytes, strnlen(bytes, size)));

  std::vector<std::string> arguments(1);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\0')
      arguments.emplace_back();
    else if (arguments.size() > 1 || bytes[i] != '"')
      arguments.back() += bytes[i];
  }
  std::string line = quoting::commandLineOf(arguments);
  if (split(line) != arguments)
    fail("a quoted argument list does not split back to itself", line);
  return 0;
}
