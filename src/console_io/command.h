// Running a command line through the operating system's command
// interpreter and waiting for it.
//
// The logic (finding the interpreter through COMSPEC or a fallback, the
// argument vector and the joined command line, the search for the program
// file with default extensions and along PATH, the error codes) is written
// once; what differs between platforms is a small set of conventions that
// the host hands out.
#pragma once

#include <cstdint>

#include "host/host.h"

class Process;

// The result of running a program: its exit status, or -1 with an error.
struct CommandResult {
  int32_t status;
  HostError error;  // meaningful when status is -1 and nothing was started
};

// Runs `command` (zero-terminated) through the command interpreter and
// returns its exit status.  With no command at all, returns 1 when COMSPEC
// names an existing file and 0 otherwise, and starts nothing.
CommandResult runCommand(Process& process, const char* command);
