// Descriptors for the harness that runs the program: owned descriptors,
// pipes, files and the pseudo-terminal.  A problem making any of them
// throws std::runtime_error naming the call.
#pragma once

#include <sys/types.h>

#include <string>

namespace e2e {

[[noreturn]] void fail(const std::string& what);

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset();

 private:
  int fd_ = -1;
};

struct Pipe {
  Descriptor read;
  Descriptor write;
};

// Both ends close on exec.
Pipe makePipe();
Descriptor openOrFail(const std::string& path, int flags, mode_t mode = 0);
void setNonBlocking(int fd);

// The pseudo-terminal: echo off so typed lines do not show up among the
// program's bytes, output post-processing off so "\r\n" and "\n" arrive as
// written.  In line mode (canonical) each read returns one line; out of it
// a read returns once `minimum` bytes have been typed, or when `time`
// tenths of a second have passed (VMIN and VTIME: with a minimum of 0 a
// read may return nothing at all).  With `enterSendsCR` a typed CR is not
// turned into LF (ICRNL off), as raw front ends and serial consoles leave
// it.  The master side is non-blocking.
struct Terminal {
  Descriptor master;
  Descriptor slave;
};

Terminal makeTerminal(bool lineMode = true, bool enterSendsCR = false, int minimum = 1,
                      int time = 0);

}  // namespace e2e
