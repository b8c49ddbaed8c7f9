// The host interface in a web page: the page's terminal for the standard
// descriptors, through the line mode of host/terminal_line.h; malloc for
// the heap; no file system, no program to start; the end of the process
// told to the page.
//
// A read that finds no completed line waits for keys without holding the
// page up: the program's stack is set aside (emscripten's Asyncify) until
// the page has handed over more keys, and taken up again where it was.
#include "host/host_web.h"

#include <emscripten.h>

#include <cstdlib>
#include <new>

#include "host/command_conventions.h"

namespace {

// How many typed bytes one call takes from the page.
constexpr int32_t keyBlock = 256;

// The JavaScript of these functions is no C++ for clang-format to lay out.
// clang-format off

// The bytes typed so far that no read has taken, up to `room` of them.
EM_JS(int32_t, takeTypedKeys, (char* buffer, int32_t room), {
  const keys = Module.webTerminal.queued;
  const n = Math.min(room, keys.length);
  HEAPU8.set(keys.subarray(0, n), buffer);
  Module.webTerminal.queued = keys.subarray(n);
  return n;
});

// Waits until a key has been typed.
EM_ASYNC_JS(void, waitForKeys, (), {
  await Module.webTerminal.typed();
});

EM_JS(void, showOnTerminal, (const char* bytes, int32_t count), {
  Module.webTerminal.show(HEAPU8.slice(bytes, bytes + count));
});

// Tells the page the status, then waits for ever: the page drops the
// program, and nothing it had on its stack runs again.
EM_ASYNC_JS(void, endInPage, (int32_t status), {
  Module.webTerminal.ended(status);
  await new Promise(() => {});
});

// clang-format on

// The echo goes where the program's output goes.
void echoOnTerminal(void* /*context*/, const char* bytes, int32_t count) {
  showOnTerminal(bytes, count);
}

constexpr TerminalScreen pageTerminal = {echoOnTerminal, nullptr};

}  // namespace

// Every key typed so far goes through the line mode before a read looks
// at it, so that what was typed ahead is echoed in the order it was typed.
void WebHost::typeWhatWaits() {
  char keys[keyBlock];
  int32_t n;
  while ((n = takeTypedKeys(keys, keyBlock)) > 0) {
    if (line_.type(keys, n, pageTerminal) == TerminalLine::Typed::interrupt)
      endProcess(interruptedStatus);
  }
}

int32_t WebHost::readBytes(int descriptor, char* buffer, int32_t count) {
  if (!isTerminal(descriptor))
    return -1;
  for (;;) {
    typeWhatWaits();
    if (line_.readable())
      return line_.take(buffer, count);
    waitForKeys();
  }
}

WriteOutcome WebHost::writeBytes(int descriptor, const char* bytes, int32_t count) {
  if (!isTerminal(descriptor))
    return {0, HostError::other};
  if (count > 0) {
    line_.shown(bytes, count);
    showOnTerminal(bytes, count);
  }
  return {count, HostError::none};
}

void* WebHost::allocate(size_t size) { return std::malloc(size); }

void WebHost::release(void* block) { std::free(block); }

// The search runs by the POSIX rules, and finds nothing.
const CommandConventions& WebHost::commandConventions() { return posixConventions; }

HostError WebHost::testPath(const char* /*path*/) { return HostError::notFound; }

ProgramOutcome WebHost::startAndWait(const ProgramToStart& /*program*/) {
  return {false, 0, HostError::notFound};
}

void WebHost::endProcess(int32_t status) {
  endInPage(status);
  std::abort();  // not reached: the page never wakes the program again
}

// As on the other platforms, the host lives in static storage and is made
// once, by the program entry.
Host& systemHost(char** /*arguments*/) {
  alignas(WebHost) static unsigned char storage[sizeof(WebHost)];
  return *new (storage) WebHost();
}
