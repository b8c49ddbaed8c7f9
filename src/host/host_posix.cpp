// The host interface on POSIX: descriptors 0, 1 and 2 through read and
// write (with poll for a descriptor left non-blocking, and for a terminal
// that asks for no minimum of bytes), lseek to give input back, isatty,
// fstat and the terminal attributes for the device tests, a stacked heap,
// stat for existence, posix_spawn and waitpid for running a program.
#include "host/host_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <new>

#include "host/address_sanitizer.h"
#include "host/command_conventions.h"
#if GREETING_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

HostError hostErrorForErrno(int error) {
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
    case EFBIG:  // the file may grow no further: full, to whoever reads it
      return HostError::noSpace;
    default:
      return HostError::other;
  }
}

namespace {

// EBADF on a write means either that the descriptor is closed (an invalid
// handle, nothing to report) or that it is open but not for writing, which
// is a refused write like any other.
HostError writeErrorFor(int descriptor, int error) {
  if (error == EBADF)
    return fcntl(descriptor, F_GETFL) >= 0 ? HostError::accessDenied : HostError::other;
  return hostErrorForErrno(error);
}

// Whether a call that failed with `error` is to be made again: it was
// interrupted, or the descriptor (which a parent may have left
// non-blocking, shared with others, so its flags stay as they are) is not
// ready and has been waited for.
bool tryAgainAfter(int error, int descriptor, short readiness) {
  if (error == EINTR)
    return true;
  if (error != EAGAIN && error != EWOULDBLOCK)
    return false;
  pollfd watched{descriptor, readiness, 0};
  // Readiness, a hang-up or an error all mean the next call has something
  // to say; only an interrupted wait is waited again.
  while (poll(&watched, 1, -1) < 0) {
    if (errno != EINTR)
      return false;
  }
  return true;
}

// A terminal out of line mode that asks for no minimum of bytes hands over
// nothing, at once or once its time runs out, while no key has come: the
// terminal is still there, so that is no end of input.
bool handsOverNothingWhileWaiting(int descriptor) {
  termios settings;
  return tcgetattr(descriptor, &settings) == 0 && (settings.c_lflag & ICANON) == 0 &&
         settings.c_cc[VMIN] == 0;
}

// Waits until the terminal has a key to hand over.  False when it hung up
// instead (or the wait failed), so the read after it is the last.
bool waitForKey(int descriptor) {
  pollfd watched{descriptor, POLLIN, 0};
  while (poll(&watched, 1, -1) < 0) {
    if (errno != EINTR)
      return false;
  }
  return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

// The first call is made here and the rest, after one that handed over
// nothing or failed, out of line: the waits need a frame of their own that
// the usual call, which goes through at once, does not pay for.
[[gnu::noinline]] int32_t readAfterNothing(int descriptor, char* buffer, int32_t count, ssize_t n) {
  bool hungUp = false;
  for (;;) {
    if (n > 0)
      return static_cast<int32_t>(n);
    if (n == 0) {
      if (hungUp || !handsOverNothingWhileWaiting(descriptor))
        return 0;
      hungUp = !waitForKey(descriptor);
    } else {
      int error = errno;
      if (!tryAgainAfter(error, descriptor, POLLIN))
        return error == EPIPE ? 0 : -1;
    }
    n = read(descriptor, buffer, static_cast<size_t>(count));
  }
}

[[gnu::noinline]] WriteOutcome writeAfterFailure(int descriptor, const char* bytes, int32_t count) {
  for (;;) {
    int error = errno;
    if (!tryAgainAfter(error, descriptor, POLLOUT))
      return {0, writeErrorFor(descriptor, error)};
    ssize_t n = write(descriptor, bytes, static_cast<size_t>(count));
    if (n >= 0)
      return {static_cast<int32_t>(n), HostError::none};
  }
}

}  // namespace

bool PosixHost::isCharacterDevice(int descriptor) { return isatty(descriptor) == 1; }

bool PosixHost::isPipe(int descriptor) {
  struct stat status;
  return fstat(descriptor, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// A terminal that neither turns CR into LF nor drops it hands CR over as
// Enter.
bool PosixHost::enterSendsCarriageReturn(int descriptor) {
  termios settings;
  if (isatty(descriptor) != 1 || tcgetattr(descriptor, &settings) != 0)
    return false;
  return (settings.c_iflag & (ICRNL | IGNCR)) == 0;
}

int32_t PosixHost::readBytes(int descriptor, char* buffer, int32_t count) {
  ssize_t n = read(descriptor, buffer, static_cast<size_t>(count));
  return n > 0 ? static_cast<int32_t>(n) : readAfterNothing(descriptor, buffer, count, n);
}

// Only a descriptor with a read position can take bytes back; a pipe, a
// socket or a terminal refuses to seek.
bool PosixHost::giveBackInput(int descriptor, int32_t count) {
  return lseek(descriptor, -static_cast<off_t>(count), SEEK_CUR) >= 0;
}

WriteOutcome PosixHost::writeBytes(int descriptor, const char* bytes, int32_t count) {
  ssize_t n = write(descriptor, bytes, static_cast<size_t>(count));
  if (n >= 0)
    return {static_cast<int32_t>(n), HostError::none};
  return writeAfterFailure(descriptor, bytes, count);
}

const CommandConventions& PosixHost::commandConventions() { return posixConventions; }

void* PosixHost::allocate(size_t size) { return heap_.allocate(size); }

void PosixHost::release(void* block) { heap_.release(block); }

namespace {

// The signals a failed write would raise: a write to a pipe nobody reads,
// and one past the file-size limit.  Either is an ordinary failed write
// here, reported as such, and a started program gets their default back.
constexpr int writeSignals[] = {SIGPIPE, SIGXFSZ};

}  // namespace

// Setting the disposition of a valid signal cannot fail, and the previous
// one is not needed.
void PosixHost::prepareProcess() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int number : writeSignals)
    sigaction(number, &ignore, nullptr);
}

HostError PosixHost::testPath(const char* path) {
  struct stat status;
  if (stat(path, &status) == 0)
    return HostError::none;
  return hostErrorForErrno(errno);
}

ProgramOutcome PosixHost::startAndWait(const ProgramToStart& program) {
  // The program gets the signal dispositions a program normally starts
  // with, whatever this process chose for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int number : writeSignals)
    sigaddset(&defaults, number);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child;
  int error = posix_spawn(&child, program.path, nullptr, &attributes,
                          const_cast<char* const*>(program.arguments), environment_);
  posix_spawnattr_destroy(&attributes);
  if (error != 0)
    return {false, 0, hostErrorForErrno(error)};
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

// The host lives in static storage and is never destroyed: the process
// ends through endProcess, which runs no destructor, so registering one at
// start-up would only cost every run its registration.  The program entry
// asks for it once.
Host& systemHost(char** arguments) {
  alignas(PosixHost) static unsigned char storage[sizeof(PosixHost)];
  return *new (storage) PosixHost(arguments, environ);
}
