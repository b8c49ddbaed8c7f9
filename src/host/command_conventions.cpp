// The two platforms' command-search conventions and the Windows error-code
// table.
#include "host/command_conventions.h"

namespace {

const char* const windowsExtensions[] = {".com", ".exe", ".bat", ".cmd", nullptr};
const char* const noExtensions[] = {nullptr};

}  // namespace

const CommandConventions windowsConventions = {
    "cmd.exe", "command.com", "/c", nullptr, windowsExtensions, ';', true, '\\',
};

const CommandConventions posixConventions = {
    "/bin/sh", "/bin/sh", "-c", "--", noExtensions, ':', false, '/',
};

HostError hostErrorForWindowsCode(uint32_t code) {
  switch (code) {
    case 2: case 3: case 15: case 18: case 53: case 67: case 161: case 206:
      return HostError::notFound;
    case 5: case 16: case 33: case 65: case 82: case 83: case 108: case 132: case 158: case 167:
      return HostError::accessDenied;
    default:
      break;
  }
  if (code >= 19 && code <= 36)
    return HostError::accessDenied;
  return HostError::other;
}
