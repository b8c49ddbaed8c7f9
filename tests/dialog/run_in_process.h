// Runs a whole console program inside the test process against a FakeHost:
// start-up, the main program and termination, with the exit status caught
// where the fake host ends the process.
#pragma once

#include <cstdint>

#include "console_io/console_program.h"
#include "host/fake_host.h"

// Runs the whole program (start-up, `mainProgram`, termination) against the
// host and returns the exit status.
int32_t runInProcess(FakeHost& host, int32_t (*mainProgram)(ConsoleLayer& io));
// The same with the greeting dialog as the main program.
int32_t runGreeting(FakeHost& host);
