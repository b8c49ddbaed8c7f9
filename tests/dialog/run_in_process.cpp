// Whole runs of a console program against the in-memory host.
#include "dialog/run_in_process.h"

#include "dialog/greeting_dialog.h"

int32_t runInProcess(FakeHost& host, int32_t (*mainProgram)(ConsoleLayer& io)) {
  try {
    runConsoleProgram(host, mainProgram);
  } catch (const FakeExit& exit) {
    return exit.status;
  }
  return -1000;  // runConsoleProgram never returns
}

int32_t runGreeting(FakeHost& host) { return runInProcess(host, runGreetingDialog); }
