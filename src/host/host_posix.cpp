// The host interface on POSIX: descriptors 0, 1 and 2 through read and
// write, isatty for the terminal test, a stacked heap, stat for existence,
// posix_spawn and waitpid for running a program.
#include "host/host_posix.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    return {0, hostErrorFor(errno)};
  }
}

// The process heap.  Almost every block the program asks for is either
// kept for the whole run (tables, units, buffers) or given back before the
// next one is asked for (a statement's captured texts), so blocks are
// stacked in one static region: a request costs a few instructions instead
// of the general allocator's first-use set-up and bookkeeping, and the
// untouched part of the region costs no memory.  A block released out of
// order is marked and given back once every block above it has gone.
// Whatever does not fit comes from malloc.  Under AddressSanitizer every
// block comes from malloc, so its checks see each one.
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr size_t heapRegionSize = 0;
#else
constexpr size_t heapRegionSize = 64 * 1024;
#endif

// Sits just before each stacked block; its size keeps blocks aligned for
// any type.
struct alignas(16) BlockHeader {
  size_t below;  // offset of the header of the block below this one
  bool released;
};

alignas(16) char heapRegion[heapRegionSize + sizeof(BlockHeader)];
size_t heapTop = 0;    // offset just past the topmost block
size_t topBlock = 0;   // offset of the topmost block's header
size_t stackedBlocks = 0;

BlockHeader* headerAt(size_t offset) { return reinterpret_cast<BlockHeader*>(heapRegion + offset); }

bool inHeapRegion(const void* block) {
  auto address = reinterpret_cast<uintptr_t>(block);
  auto first = reinterpret_cast<uintptr_t>(heapRegion);
  return address >= first && address < first + sizeof heapRegion;
}

}  // namespace

void* PosixHost::allocate(size_t size) {
  size_t rounded = (size + sizeof(BlockHeader) - 1) & ~(sizeof(BlockHeader) - 1);
  if (size <= heapRegionSize && heapRegionSize - heapTop >= rounded + sizeof(BlockHeader)) {
    BlockHeader* header = headerAt(heapTop);
    *header = BlockHeader{topBlock, false};
    topBlock = heapTop;
    heapTop += sizeof(BlockHeader) + rounded;
    ++stackedBlocks;
    return header + 1;
  }
  return malloc(size > 0 ? size : 1);
}

void PosixHost::release(void* block) {
  if (!inHeapRegion(block)) {
    free(block);
    return;
  }
  static_cast<BlockHeader*>(block)[-1].released = true;
  while (stackedBlocks > 0 && headerAt(topBlock)->released) {
    heapTop = topBlock;
    topBlock = headerAt(topBlock)->below;
    --stackedBlocks;
  }
}

// A write to a pipe nobody reads must not kill the program; it is an
// ordinary short write instead.
void PosixHost::prepareProcess() { signal(SIGPIPE, SIG_IGN); }

HostError PosixHost::testPath(const char* path) {
  struct stat status;
  if (stat(path, &status) == 0)
    return HostError::none;
  return hostErrorFor(errno);
}

ProgramOutcome PosixHost::startAndWait(const char* path, const char* const* arguments,
                                       const char* /*commandLine*/) {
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
  int error = posix_spawn(&child, path, nullptr, &attributes, const_cast<char* const*>(arguments),
                          environment_);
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

void PosixHost::endProcess(int32_t status) { _exit(status); }

extern char** environ;

Host& systemHost(char** arguments) {
  static PosixHost host(arguments, environ);
  return host;
}
