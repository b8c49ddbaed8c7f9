// The one write through which every byte of the console layer, the error
// reports and the exit-time line end reaches a descriptor.
#pragma once

#include <cstdint>

#include "host/host.h"

// What is left of a write after its first step moved `done` of `count`
// bytes: the loop over short writes.
WriteOutcome finishConsoleWrite(Host& host, int descriptor, const char* bytes, int32_t count,
                                WriteOutcome done);

// Writes `count` bytes unchanged, looping over short writes so no byte is
// lost.  Stops at the first write that moves nothing and reports why.  A
// count of 0 writes nothing.  Almost every write goes out whole at its
// first step, which is all the caller's code holds.
inline WriteOutcome consoleWrite(Host& host, int descriptor, const char* bytes, int32_t count) {
  if (count <= 0)
    return {};
  WriteOutcome first = host.writeBytes(descriptor, bytes, count);
  if (first.written == count)
    return first;
  return finishConsoleWrite(host, descriptor, bytes, count, first);
}
