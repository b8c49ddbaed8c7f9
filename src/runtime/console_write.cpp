// The console layer's write primitive.
#include "runtime/console_write.h"

namespace {

// Goes on after a first write that stopped short, as long as each write
// moves something and reports nothing wrong.
WriteOutcome continueWrite(Host& host, int descriptor, const char* bytes, int32_t count,
                           WriteOutcome step) {
  WriteOutcome total;
  for (;;) {
    if (step.written > 0)
      total.written += step.written;
    if (step.error != HostError::none || step.written <= 0) {
      total.error = step.error == HostError::none ? HostError::other : step.error;
      return total;
    }
    if (total.written >= count)
      return total;
    step = host.writeBytes(descriptor, bytes + total.written, count - total.written);
  }
}

}  // namespace

WriteOutcome consoleWrite(Host& host, int descriptor, const char* bytes, int32_t count) {
  if (count <= 0)
    return {};
  // Almost every write moves the whole count at once.
  WriteOutcome step = host.writeBytes(descriptor, bytes, count);
  if (step.written == count)
    return step;
  return continueWrite(host, descriptor, bytes, count, step);
}
