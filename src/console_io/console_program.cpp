// The program entry of a console program: the process, the console layer
// and the main program, in that order, and the end with its status.
#include "console_io/console_program.h"

#include "console_io/console_layer.h"
#include "runtime/process.h"

void runConsoleProgram(Host& host, MainProgram mainProgram) {
  Process process(host);
  process.startUp();
  ConsoleLayer io(process);
  io.initialise();
  int32_t status = mainProgram(io);
  process.exitProgram(status);
}
