// Descriptors for the harness.
#include "e2e/descriptors.h"

#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

#include "e2e/run_program.h"

namespace e2e {

// The text comes from errno, so call this straight after the failed call, before anything else can
// change it.
void fail(const std::string& what) { throw std::runtime_error(what + ": " + strerror(errno)); }

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  // Without this check a self-move would close the descriptor and leave -1 behind.
  if (this != &other) {
    reset();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void Descriptor::reset() {
  if (fd_ >= 0)
    close(fd_);
  // Makes a second reset, or the destructor after one, do nothing instead of closing a number that
  // may be in use again.
  fd_ = -1;
}

Pipe makePipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    fail("pipe2");
  Pipe result;
  result.read = Descriptor(ends[0]);
  result.write = Descriptor(ends[1]);
  return result;
}

Descriptor openOrFail(const std::string& path, int flags, mode_t mode) {
  int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0)
    fail("open " + path);
  return Descriptor(fd);
}

void setNonBlocking(int fd) {
  // F_SETFL replaces the status flags as a set, so the current ones are read first and kept.
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
    fail("fcntl O_NONBLOCK");
}

Terminal makeTerminal(bool lineMode, bool enterSendsCR, int minimum, int time) {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
    fail("openpty");
  Terminal terminal;
  // Owned from here on, so both sides are closed if a later step throws.
  terminal.master = Descriptor(master);
  terminal.slave = Descriptor(slave);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  termios settings;
  if (tcgetattr(slave, &settings) != 0)
    fail("tcgetattr");
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  if (lineMode) {
    settings.c_lflag |= ICANON;
  } else {
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    // With minimum 0 and time 5, a read returns empty after half a second without a key.
    settings.c_cc[VMIN] = static_cast<cc_t>(minimum);
    settings.c_cc[VTIME] = static_cast<cc_t>(time);
  }
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (enterSendsCR)
    settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  settings.c_cc[VEOF] = static_cast<cc_t>(terminalEndOfFile);
  if (tcsetattr(slave, TCSANOW, &settings) != 0)
    fail("tcsetattr");
  // Only the master: reads on the slave still wait for typing.
  setNonBlocking(master);
  return terminal;
}

}  // namespace e2e
