// The one write through which every byte of the console layer, the error
// reports and the exit-time line end reaches a descriptor.
#pragma once

#include <cstdint>

#include "host/host.h"

// Writes `count` bytes unchanged, looping over short writes so no byte is
// lost.  Stops at the first write that moves nothing and reports why.  A
// count of 0 writes nothing.
WriteOutcome consoleWrite(Host& host, int descriptor, const char* bytes, int32_t count);
