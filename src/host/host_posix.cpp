// The host interface on POSIX: descriptors 0, 1 and 2 through read and
// write, isatty for the terminal test, a stacked heap, stat for existence,
// posix_spawn and waitpid for running a program.
#include "host/host_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/address_sanitizer.h"
#include "host/command_conventions.h"
#if GREETING_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

HostError hostErrorFor(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return HostError::notFound;
    case EACCES:
    case EPERM:
      return HostError::accessDenied;
    case E2BIG:
      return HostError::argumentsTooLong;
    case ENOMEM:
      return HostError::notEnoughMemory;
    case ENOEXEC:
      return HostError::notExecutable;
    case EINVAL:
      return HostError::invalidArgument;
    case ENOSPC:
    case EDQUOT:
      return HostError::noSpace;
    default:
      return HostError::other;
  }
}

// EBADF on a write means either that the descriptor is closed (an invalid
// handle, nothing to report) or that it is open but not for writing, which
// is a refused write like any other.
HostError writeErrorFor(int descriptor, int error) {
  if (error == EBADF)
    return fcntl(descriptor, F_GETFL) >= 0 ? HostError::accessDenied : HostError::other;
  return hostErrorFor(error);
}

}  // namespace

bool PosixHost::isCharacterDevice(int descriptor) { return isatty(descriptor) == 1; }

int32_t PosixHost::readBytes(int descriptor, char* buffer, int32_t count) {
  for (;;) {
    ssize_t n = read(descriptor, buffer, static_cast<size_t>(count));
    if (n >= 0)
      return static_cast<int32_t>(n);
    if (errno == EINTR)
      continue;
    return errno == EPIPE ? 0 : -1;
  }
}

WriteOutcome PosixHost::writeBytes(int descriptor, const char* bytes, int32_t count) {
  for (;;) {
    ssize_t n = write(descriptor, bytes, static_cast<size_t>(count));
    if (n >= 0)
      return {static_cast<int32_t>(n), HostError::none};
    if (errno == EINTR)
      continue;
    return {0, writeErrorFor(descriptor, errno)};
  }
}

const CommandConventions& PosixHost::commandConventions() { return posixConventions; }

void* PosixHost::allocate(size_t size) { return heap_.allocate(size); }

void PosixHost::release(void* block) { heap_.release(block); }

// A write to a pipe nobody reads must not kill the program; it is an
// ordinary short write instead.
void PosixHost::prepareProcess() { signal(SIGPIPE, SIG_IGN); }

HostError PosixHost::testPath(const char* path) {
  struct stat status;
  if (stat(path, &status) == 0)
    return HostError::none;
  return hostErrorFor(errno);
}

ProgramOutcome PosixHost::startAndWait(const ProgramToStart& program) {
  // The program gets the signal dispositions a program normally starts
  // with, whatever this process chose for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child;
  int error = posix_spawn(&child, program.path, nullptr, &attributes,
                          const_cast<char* const*>(program.arguments), environment_);
  posix_spawnattr_destroy(&attributes);
  if (error != 0)
    return {false, 0, hostErrorFor(error)};
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      return {true, -1, HostError::none};
  }
  if (WIFEXITED(status))
    return {true, WEXITSTATUS(status), HostError::none};
  return {true, 128 + WTERMSIG(status), HostError::none};
}

void PosixHost::endProcess(int32_t status) {
#if GREETING_ADDRESS_SANITIZER
  // _exit skips the leak sanitizer's own check at process exit, so without
  // this a leak in the real binary would go unseen.  A leak found here ends
  // the process with the sanitizer's report and its failure status.
  __lsan_do_leak_check();
#endif
  _exit(status);
}

extern char** environ;

Host& systemHost(char** arguments) {
  static PosixHost host(arguments, environ);
  return host;
}
