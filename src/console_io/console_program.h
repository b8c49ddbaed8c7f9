// The program entry of a console program: start-up, the console layer, the
// main program, and termination with its result.
#pragma once

#include <cstdint>

class ConsoleLayer;
class Host;

using MainProgram = int32_t (*)(ConsoleLayer& io);

// Never returns: the process ends with the main program's result, or
// earlier through a report.
[[noreturn]] void runConsoleProgram(Host& host, MainProgram mainProgram);
