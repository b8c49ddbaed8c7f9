// The frame the statement-level fuzz targets share: the process and the
// console layer started on a fake host, the target's statements, and the
// normal end of the program, with the real standard descriptors watched
// throughout.
#pragma once

#include <cstdint>

#include "console_io/console_layer.h"
#include "fuzz_support.h"
#include "host/fake_host.h"
#include "runtime/process.h"

// Runs `statements(io)` between start-up and exitProgram(0), as the program
// does, and returns the status the run ended with (a raise that ends the
// process ends it early).  The process and the layer are gone before the
// descriptors are checked, so their exit handler's bytes count too.
template <typename Statements>
int32_t runOnConsoleLayer(FakeHost& host, Statements&& statements) {
  int32_t exitStatus = -1000;
  WatchedDescriptors watched;
  try {
    Process process(host);
    process.startUp();
    ConsoleLayer io(process);
    io.initialise();
    statements(io);
    process.exitProgram(0);
  } catch (const FakeExit& exit) {
    exitStatus = exit.status;
  }
  watched.requireNothingWritten();
  return exitStatus;
}
