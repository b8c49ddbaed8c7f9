// The conventions of each platform's command search: which interpreter to
// fall back to, its switch, the default extensions of a program file, and
// the PATH and directory separators.
//
// Both tables are compiled on every platform, so the search logic above the
// host can be exercised under either set of rules in one test run; a host
// hands out the table of its own platform.
#pragma once

struct CommandConventions {
  const char* fallbackInterpreter;     // used when COMSPEC gives nothing
  const char* olderFamilyInterpreter;  // fallback when bit 31 of the version word is set
  const char* interpreterSwitch;       // "/c" or "-c"
  // Put between the switch and the command for the fallback interpreter,
  // so a command beginning with "-" or "+" is not taken for its options;
  // nullptr where the fallback has no such marker.  An interpreter named by
  // COMSPEC never gets it: what it accepts is unknown.
  const char* fallbackEndOfOptions;
  const char* const*
      defaultExtensions;    // tried in order when a file name has no "."; ends with nullptr
  char pathSeparator;       // between PATH entries
  bool quotedPathEntries;   // a double quote in PATH opens a quoted part
  char directorySeparator;  // appended to a PATH entry
};

extern const CommandConventions windowsConventions;
extern const CommandConventions posixConventions;
