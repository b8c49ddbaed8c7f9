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

namespace {

// The Windows system error codes the command search tells apart.
namespace windowsCode {
constexpr uint32_t fileNotFound = 2;
constexpr uint32_t pathNotFound = 3;
constexpr uint32_t accessDenied = 5;
constexpr uint32_t invalidDrive = 15;
constexpr uint32_t currentDirectory = 16;  // the directory cannot be removed
constexpr uint32_t noMoreFiles = 18;
constexpr uint32_t writeProtect = 19;  // first of the device and sharing codes
constexpr uint32_t lockViolation = 33;
constexpr uint32_t sharingBufferExceeded = 36;  // last of the device and sharing codes
constexpr uint32_t badNetworkPath = 53;
constexpr uint32_t networkAccessDenied = 65;
constexpr uint32_t badNetworkName = 67;
constexpr uint32_t cannotMake = 82;
constexpr uint32_t failedOnCriticalError = 83;
constexpr uint32_t driveLocked = 108;
constexpr uint32_t seekOnDevice = 132;
constexpr uint32_t notLocked = 158;
constexpr uint32_t badPathName = 161;
constexpr uint32_t lockFailed = 167;
constexpr uint32_t fileNameTooLong = 206;
}  // namespace windowsCode

struct CodeReason {
  uint32_t code;
  HostError reason;
};

// Every code that is not listed here, and not a device or sharing code,
// only ends the attempt.
constexpr CodeReason windowsCodeReasons[] = {
    {windowsCode::fileNotFound, HostError::notFound},
    {windowsCode::pathNotFound, HostError::notFound},
    {windowsCode::invalidDrive, HostError::notFound},
    {windowsCode::noMoreFiles, HostError::notFound},
    {windowsCode::badNetworkPath, HostError::notFound},
    {windowsCode::badNetworkName, HostError::notFound},
    {windowsCode::badPathName, HostError::notFound},
    {windowsCode::fileNameTooLong, HostError::notFound},
    {windowsCode::accessDenied, HostError::accessDenied},
    {windowsCode::currentDirectory, HostError::accessDenied},
    {windowsCode::lockViolation, HostError::accessDenied},
    {windowsCode::networkAccessDenied, HostError::accessDenied},
    {windowsCode::cannotMake, HostError::accessDenied},
    {windowsCode::failedOnCriticalError, HostError::accessDenied},
    {windowsCode::driveLocked, HostError::accessDenied},
    {windowsCode::seekOnDevice, HostError::accessDenied},
    {windowsCode::notLocked, HostError::accessDenied},
    {windowsCode::lockFailed, HostError::accessDenied},
};

}  // namespace

HostError hostErrorForWindowsCode(uint32_t code) {
  for (const CodeReason& entry : windowsCodeReasons) {
    if (entry.code == code)
      return entry.reason;
  }
  if (code >= windowsCode::writeProtect && code <= windowsCode::sharingBufferExceeded)
    return HostError::accessDenied;
  return HostError::other;
}
