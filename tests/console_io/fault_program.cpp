// A program that starts as greeting does (the host of its platform, the
// process start-up, the console layer) and then meets a processor
// exception: for the tests of the exception frame, which nothing on the
// dialog's road raises.
//
//   fault_program access-violation|divide-by-zero
//
// It writes one record, registers an exit handler of its own that would
// show that it ran, and then faults; nothing after the fault may run, so
// standard output holds that record alone (not even the exit handler's
// line end) and the status is the exception's code.
#include <cstddef>
#include <cstring>

#include "console_io/console_program.h"
#include "host/host.h"
#include "runtime/console_write.h"

namespace {

void showExitHandlerRan(void* host) {
  consoleWrite(*static_cast<Host*>(host), standardOutput, "exit handler ran", 16);
}

template <size_t size>
void writeRecord(ConsoleLayer& io, char (&text)[size]) {
  io.beginWrite(defaultOutputUnit);
  io.writeText({text, static_cast<int32_t>(size - 1)});
  io.endWrite();
}

// Volatile, so the compiler neither sees the fault coming nor drops it.
int* volatile nowhere = nullptr;
volatile int one = 1;
volatile int zero = 0;

int32_t meetFault(ConsoleLayer& io, const char* which) {
  io.process().registerExitHandler(showExitHandlerRan, &io.host());
  char before[] = "before the fault", after[] = "after the fault";
  writeRecord(io, before);
  if (std::strcmp(which, "access-violation") == 0)
    *nowhere = 1;
  else if (std::strcmp(which, "divide-by-zero") == 0)
    zero = one / zero;
  writeRecord(io, after);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* which = argc > 1 ? argv[1] : "";
  runConsoleProgram(systemHost(argv), [which](ConsoleLayer& io) { return meetFault(io, which); });
}
