// The frame the statement-level fuzz targets share: the process and the
// console layer started on a fake host, the target's statements, and the
// normal end of the program, with the real standard descriptors watched
// throughout.
#pragma once

#include <cstdint>

#include "console_io/console_program.h"
#include "fuzz_support.h"
#include "host/fake_host.h"

// Runs `statements(io)` as the main program of the program's own frame,
// ending with status 0, and returns the status the run ended with (a raise
// that ends the process ends it early).  The process and the layer are
// gone before the descriptors are checked, so their exit handler's bytes
// count too.
template <typename Statements>
int32_t runOnConsoleLayer(FakeHost& host, Statements&& statements) {
  int32_t exitStatus = -1000;
  WatchedDescriptors watched;
  try {
    runConsoleProgram(host, [&](ConsoleLayer& io) {
      statements(io);
      return 0;
    });
  } catch (const FakeExit& exit) {
    exitStatus = exit.status;
  }
  watched.requireNothingWritten();
  return exitStatus;
}
