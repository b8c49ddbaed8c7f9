// The program entry of a console program: start-up, the console layer, the
// main program, and termination with its result.
#pragma once

#include <concepts>
#include <cstdint>

#include "console_io/console_layer.h"
#include "console_io/recovery_points.h"
#include "runtime/process.h"

class Host;

// What runs as the main program: anything called with the console layer
// that gives the program's status.
template <typename Program>
concept MainProgram = std::invocable<Program&, ConsoleLayer&> &&
    std::convertible_to<std::invoke_result_t<Program&, ConsoleLayer&>, int32_t>;

// The process, the console layer and the main program, in that order, and
// the end with its status.  Never returns: the process ends with the main
// program's result, or earlier through a report.
template <MainProgram Program>
[[noreturn]] void runConsoleProgram(Host& host, Program&& mainProgram) {
  Process process(host);
  process.startUp();
  ConsoleLayer io(process);
  int32_t status = io.runOutsideStatements([&]() -> int32_t {
    io.initialise();
    return mainProgram(io);
  });
  process.exitProgram(status);
}
