// A program compiled and linked as greeting is, with the same terminate
// handler and exception storage, that throws as the program's raises do and
// past them: exceptions nested beyond the storage's slots, and one larger
// than a slot.  Each must stay whole while those thrown after it come and
// go, and where the program keeps the storage itself, the room of a
// handled exception must serve the next.  Exits with status 0 when all holds, otherwise 1 after
// saying on standard error what did not.
#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

void expect(bool holds, const char* what) {
  if (holds)
    return;
  std::fprintf(stderr, "exception storage: %s\n", what);
  ++failures;
}

// As small as a raised error, with a pattern of its own at each depth.
struct Small {
  int depth;
  char pattern[8];
};

bool holdsPattern(const char* bytes, size_t size, char pattern) {
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != pattern)
      return false;
  }
  return true;
}

// Throws at each depth from inside the handler of the depth before, so
// `levels` exceptions are alive at once; each is checked after those thrown
// after it have come and gone.
void throwNested(int depth, int levels) {
  if (depth == levels)
    return;
  try {
    Small thrown{depth, {}};
    std::memset(thrown.pattern, 'a' + depth, sizeof thrown.pattern);
    throw thrown;
  } catch (const Small& caught) {
    throwNested(depth + 1, levels);
    expect(caught.depth == depth &&
               holdsPattern(caught.pattern, sizeof caught.pattern, static_cast<char>('a' + depth)),
           "a live exception was changed by those thrown while it was handled");
  }
}

// A larger exception, with smaller ones thrown while it is handled.
void throwLarge() {
  struct Large {
    char bytes[1000];
  };
  try {
    Large thrown;
    std::memset(thrown.bytes, 'x', sizeof thrown.bytes);
    throw thrown;
  } catch (const Large& caught) {
    throwNested(0, 2);
    expect(holdsPattern(caught.bytes, sizeof caught.bytes, 'x'),
           "a large exception was changed by those thrown while it was handled");
  }
}

// Where a handled exception lay.
const void* whereOneLies() {
  try {
    throw Small{};
  } catch (const Small& caught) {
    return &caught;
  }
}

}  // namespace

int main() {
  const void* first = whereOneLies();
  throwNested(0, 8);
  throwLarge();
#if defined(GREETING_CXX_RUNTIME_LINKED_IN) && defined(__GLIBCXX__)
  // Every exception has been handled, so the first room is free again.
  expect(whereOneLies() == first, "the room of a handled exception is not given back");
#else
  (void)first;
#endif
  return failures == 0 ? 0 : 1;
}
