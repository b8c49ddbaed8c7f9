// The console layer's write primitive.
#include "runtime/console_write.h"

// The loop over the host's raw write: it goes on after a write that stopped
// short, as long as each write moves something and reports nothing wrong.
WriteOutcome finishConsoleWrite(Host& host, int descriptor, const char* bytes, int32_t count,
                                WriteOutcome done) {
  WriteOutcome total;
  WriteOutcome step = done;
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
