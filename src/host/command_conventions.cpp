// The two platforms' command-search conventions.
#include "host/command_conventions.h"

namespace {

const char* const windowsExtensions[] = {".com", ".exe", ".bat", ".cmd", nullptr};
// Holds just the ending nullptr, so there is no extension to try.
const char* const noExtensions[] = {nullptr};

}  // namespace

const CommandConventions windowsConventions = {
    "cmd.exe", "command.com", "/c", nullptr, windowsExtensions, ';', true, '\\',
};

// Both interpreter fields name the same shell, so the version word's bit 31 makes no difference
// here.
const CommandConventions posixConventions = {
    "/bin/sh", "/bin/sh", "-c", "--", noExtensions, ':', false, '/',
};
