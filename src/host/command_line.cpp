// Splitting a command line (see command_line.h).
#include "host/command_line.h"

#include <cstring>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Copies one argument after the program name, applying the backslash and
// double-quote rules; returns where the scan stopped.
const char* copyArgument(const char* c, char*& text) {
  bool quoted = false;
  while (*c != '\0' && (quoted || !isBlank(*c))) {
    if (*c == '\\') {
      size_t backslashes = 0;
      for (; *c == '\\'; ++c)
        ++backslashes;
      bool beforeQuote = *c == '"';
      for (size_t i = 0; i < (beforeQuote ? backslashes / 2 : backslashes); ++i)
        *text++ = '\\';
      if (beforeQuote && backslashes % 2 == 1)
        *text++ = *c++;
      continue;
    }
    if (*c == '"') {
      if (quoted && c[1] == '"') {
        *text++ = '"';
        c += 2;
        continue;
      }
      quoted = !quoted;
      ++c;
      continue;
    }
    *text++ = *c++;
  }
  *text++ = '\0';
  return c;
}

}  // namespace

// Every argument after the program name takes at least one byte of the
// line: one pointer per byte, one for the name and one for the end marker
// always suffice.
size_t splitArgumentRoom(const char* line) { return std::strlen(line) + 2; }

// No byte of the line is copied twice, and each argument's terminator
// takes the place of a blank that the split drops, or of the line's own.
size_t splitTextRoom(const char* line) { return std::strlen(line) + 1; }

int32_t splitCommandLine(const char* line, char** list, char* text) {
  int32_t count = 0;
  const char* c = line;
  list[count++] = text;
  bool quoted = false;
  for (; *c != '\0' && (quoted || !isBlank(*c)); ++c) {
    if (*c == '"')
      quoted = !quoted;
    else
      *text++ = *c;
  }
  *text++ = '\0';
  for (;;) {
    while (isBlank(*c))
      ++c;
    if (*c == '\0')
      break;
    list[count++] = text;
    c = copyArgument(c, text);
  }
  list[count] = nullptr;
  return count;
}
