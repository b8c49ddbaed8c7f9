// Running a command line through the operating system's command
// interpreter and waiting for it.
//
// The logic (finding the interpreter through COMSPEC or a fallback, the
// argument vector and the joined command line, the search for the program
// file with default extensions and along PATH, the error codes) is written
// once; what differs between platforms is a small set of conventions.
#pragma once

#include <cstdint>

#include "host/host.h"

class Process;

// The host conventions of the command search.
struct CommandConventions {
  const char* fallbackInterpreter;       // used when COMSPEC gives nothing
  const char* olderFamilyInterpreter;    // fallback when bit 31 of the version word is set
  const char* interpreterSwitch;         // "/c" or "-c"
  const char* const* defaultExtensions;  // tried in order when a file name has no "."; ends with nullptr
  char pathSeparator;                    // between PATH entries
  bool quotedPathEntries;                // a double quote in PATH opens a quoted part
  char directorySeparator;               // appended to a PATH entry
};

extern const CommandConventions windowsConventions;
extern const CommandConventions posixConventions;
// The conventions of the platform the program was built for.
const CommandConventions& buildConventions();

// The result of running a program: its exit status, or -1 with an error.
struct CommandResult {
  int32_t status;
  HostError error;  // meaningful when status is -1 and nothing was started
};

// Runs `command` (zero-terminated) through the command interpreter and
// returns its exit status.  With no command at all, returns 1 when COMSPEC
// names an existing file and 0 otherwise, and starts nothing.
CommandResult runCommand(Process& process, const char* command,
                         const CommandConventions& conventions = buildConventions());

// The reason behind a Windows system error code, in the terms the command
// search steers by: "not found" and "access refused" have their own groups
// of codes; every other code only ends the attempt.
HostError hostErrorForWindowsCode(uint32_t code);
