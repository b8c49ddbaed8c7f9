// Splitting a command line into arguments, the way programs on Windows
// split the one line their parent hands them.  It is plain byte work with
// no platform type, so that it is compiled, tested and fuzzed on every
// platform; the Win32 host splits its own command line with it.
#pragma once

#include <cstddef>
#include <cstdint>

// Blanks and tabs separate arguments; a double quote opens or closes a
// quoted part in which they are ordinary; 2n backslashes before a double
// quote stand for n backslashes, 2n+1 for n and a literal double quote; two
// double quotes inside a quoted part stand for one.  The program name (the
// first argument) ends at the first blank outside quotes and knows no
// backslash rules.  Writes the pointers (ending with nullptr) to `list`,
// which needs room for splitArgumentRoom(line) entries, and the texts to
// `text`, which needs splitTextRoom(line) bytes; returns the count.
int32_t splitCommandLine(const char* line, char** list, char* text);
size_t splitArgumentRoom(const char* line);
size_t splitTextRoom(const char* line);
