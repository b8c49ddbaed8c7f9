// The host contract's rig for the POSIX host: real pipes, socket pairs,
// pseudo-terminals in the modes a row asks for, files, /dev/null, /dev/full,
// a file under a file-size limit of 0, and a thread that plays the other
// end (late, slow, hanging up, or sending a signal while the host waits).
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/host_contract.h"
#include "host/host_posix.h"

extern char** environ;

namespace {

void sleepMilliseconds(int32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void setNonBlocking(int descriptor, bool on) {
  int flags = fcntl(descriptor, F_GETFL);
  fcntl(descriptor, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

void writeAll(int descriptor, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      ADD_FAILURE() << "the rig's own write failed";
      return;
    }
    done += static_cast<size_t>(n);
  }
}

// Writes into a non-blocking pipe until it is full; returns the count.
size_t fill(int descriptor) {
  size_t filled = 0;
  const std::string chunk(4096, '#');
  ssize_t n;
  while ((n = write(descriptor, chunk.data(), chunk.size())) > 0)
    filled += static_cast<size_t>(n);
  return filled;
}

// The signal sent to the waiting host; its handler does nothing, and it is
// installed without SA_RESTART, so the wait it interrupts fails with EINTR.
void onSignal(int) {}

class PosixRig : public HostRig {
 public:
  PosixRig() : host_(nullptr, environ) {
    char name[] = "/tmp/greeting-contract-XXXXXX";
    if (mkdtemp(name) == nullptr)
      ADD_FAILURE() << "mkdtemp";
    directory_ = name;
    host_.prepareProcess();  // a write to a pipe without a reader is no signal
  }

  ~PosixRig() override {
    for (const std::string& file : files_)
      unlink(file.c_str());
    rmdir(directory_.c_str());
  }

  const char* lacks(const Situation& situation, Check check) override {
    if (situation.endpoint == Endpoint::nullCharacterDevice)
      return "/dev/null is no terminal here";
    if (situation.endpoint == Endpoint::pipeTakingNothing)
      return "a write here either moves bytes or fails";
#ifdef GREETING_UNDER_EMULATOR
    // The emulator runs the spawn's child as a fork of its own, so a
    // program that cannot be run comes back as one started that ends
    // with status 127.
    if (check == Check::missingProgram)
      return "under qemu-user a program that cannot be run is started and ends with 127";
    // A signal sent to a thread that waits in a system call crashes the
    // i686 emulator; the native run keeps these rows.
    if (situation.interrupted)
      return "under qemu-user a signal to a waiting thread is not delivered reliably";
#else
    (void)check;
#endif
    return nullptr;
  }

  int prepare(const Situation& situation, bool forWriting) override {
    received_.clear();
    waiter_ = pthread_self();
    if (situation.interrupted) {
      struct sigaction action {};
      action.sa_handler = onSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = 0;
      sigaction(SIGUSR1, &action, &previous_);
      signalled_ = true;
    }
    if (forWriting)
      prepareWriting(situation);
    else
      prepareReading(situation);
    flags_ = fcntl(ours_, F_GETFL);
    return ours_;
  }

  Host& host() override { return host_; }

  void finish() override {
    closeEnd(ours_);
    if (peer_.joinable())
      peer_.join();
    closeEnd(other_);
    if (signalled_)
      sigaction(SIGUSR1, &previous_, nullptr);
    signalled_ = false;
    if (limitedFileSize_)
      setrlimit(RLIMIT_FSIZE, &fileSize_);
    limitedFileSize_ = false;
  }

  std::string received() override { return received_; }
  bool flagsKept() override { return fcntl(ours_, F_GETFL) == flags_; }

  double threadProcessorMilliseconds() override {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  }

  // Bytes are taken as they are here, whatever the locale.
  bool singleByteCodePage() override { return true; }

  std::string pathAt(Place place) override {
    switch (place) {
      case Place::existingDirectory:
        return directory_;
      case Place::missingFile:
        return directory_ + "/missing";
      case Place::underMissingDirectory:
        return directory_ + "/missing/x";
      case Place::underAFile:
        return fileHolding("") + "/x";
    }
    return "";
  }

  ProgramToStart programEndingWith(int32_t status) override {
    line_ = "exit " + std::to_string(status);
    arguments_ = {"sh", "-c", line_.c_str(), nullptr};
    return {"/bin/sh", arguments_.data(), nullptr};
  }

  ProgramToStart programEndedBySignal(int signal) override {
    line_ = "kill -" + std::to_string(signal) + " $$";
    arguments_ = {"sh", "-c", line_.c_str(), nullptr};
    return {"/bin/sh", arguments_.data(), nullptr};
  }

  ProgramToStart missingProgram() override {
    missing_ = directory_ + "/no-such-program";
    arguments_ = {"no-such-program", nullptr};
    return {missing_.c_str(), arguments_.data(), nullptr};
  }

 private:
  void closeEnd(int& descriptor) {
    if (descriptor >= 0)
      close(descriptor);
    descriptor = -1;
  }

  std::string fileHolding(const std::string& bytes) {
    std::string path = directory_ + "/file" + std::to_string(files_.size());
    int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    writeAll(descriptor, bytes);
    close(descriptor);
    files_.push_back(path);
    return path;
  }

  int closedDescriptor() {
    int descriptor = open("/dev/null", O_RDONLY);
    close(descriptor);
    return descriptor;
  }

  // The other end acts after the lateness, sending the signal halfway.
  void waitAsTheRowSays(const Situation& situation) {
    if (!situation.late)
      return;
    sleepMilliseconds(lateMilliseconds / 2);
    if (situation.interrupted)
      pthread_kill(waiter_, SIGUSR1);
    sleepMilliseconds(lateMilliseconds / 2);
  }

  void playWriter(const Situation& situation) {
    peer_ = std::thread([this, situation] {
      waitAsTheRowSays(situation);
      writeAll(other_, situation.input);
      closeEnd(other_);
    });
  }

  // Types at the terminal, late when the row says so, and hangs up when it
  // says so; otherwise the other end stays until finish.
  void playTypist(const Situation& situation) {
    if (!situation.late) {
      writeAll(other_, situation.input);
      return;
    }
    peer_ = std::thread([this, situation] {
      waitAsTheRowSays(situation);
      writeAll(other_, situation.input);
      if (situation.hangsUp)
        closeEnd(other_);
    });
  }

  void prepareReading(const Situation& situation) {
    int ends[2] = {-1, -1};
    switch (situation.endpoint) {
      case Endpoint::pipe:
      case Endpoint::nonBlockingPipe:
      case Endpoint::socket:
        if (situation.endpoint == Endpoint::socket)
          socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
        else if (pipe(ends) != 0)
          ADD_FAILURE() << "pipe";
        ours_ = ends[0];
        other_ = ends[1];
        if (situation.endpoint == Endpoint::nonBlockingPipe) {
          setNonBlocking(ours_, true);
          setNonBlocking(other_, true);
        }
        playWriter(situation);
        break;
      case Endpoint::terminal:
        openTerminal(situation.terminal, situation.input.size());
        playTypist(situation);
        break;
      case Endpoint::regularFile:
        ours_ = open(fileHolding(situation.input).c_str(), O_RDONLY);
        break;
      case Endpoint::nullDevice:
        ours_ = open("/dev/null", O_RDWR);
        break;
      case Endpoint::writeOnly:
        ours_ = open(fileHolding("").c_str(), O_WRONLY);
        break;
      default:
        ours_ = closedDescriptor();
        break;
    }
  }

  // Out of line mode a read returns once `typed` bytes are there (at least
  // one), so it sees everything typed, however late the line discipline
  // takes it; or, with no minimum, at once or when its time is up.
  void openTerminal(const TerminalSettings& settings, size_t typed) {
    other_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (other_ < 0 || grantpt(other_) != 0 || unlockpt(other_) != 0) {
      ADD_FAILURE() << "pseudo-terminal";
      return;
    }
    ours_ = open(ptsname(other_), O_RDWR | O_NOCTTY);
    termios modes{};
    tcgetattr(ours_, &modes);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    if (settings.lineMode)
      modes.c_lflag |= ICANON;
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IGNCR | INLCR);
    if (settings.crToLf)
      modes.c_iflag |= ICRNL;
    if (settings.ignoreCr)
      modes.c_iflag |= IGNCR;
    modes.c_cc[VMIN] = static_cast<cc_t>(settings.noMinimum ? 0 : typed > 1 ? typed : 1);
    modes.c_cc[VTIME] = static_cast<cc_t>(settings.noMinimum ? settings.time : 0);
    // What is written reaches the other end as it is.
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(ours_, TCSANOW, &modes);
  }

  // A pipe full to the last byte, then a reader that drains it late.
  void prepareFullPipe(const Situation& situation, bool leftNonBlocking) {
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0)
      ADD_FAILURE() << "pipe";
    other_ = ends[0];
    ours_ = ends[1];
    setNonBlocking(ours_, true);
    size_t filled = fill(ours_);
    setNonBlocking(ours_, leftNonBlocking);
    Situation drainLate = situation;
    drainLate.late = true;
    peer_ = std::thread([this, drainLate, filled] {
      waitAsTheRowSays(drainLate);
      drain(filled);
    });
  }

  // Reads the other end to its end (for a terminal, the error that a
  // read of it gives once this side is closed), keeping what came after
  // `skipped`.
  void drain(size_t skipped) {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = read(other_, buffer, sizeof buffer)) != 0) {
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        break;
      all.append(buffer, static_cast<size_t>(n));
    }
    received_ = all.size() > skipped ? all.substr(skipped) : "";
  }

  void prepareWriting(const Situation& situation) {
    int ends[2] = {-1, -1};
    switch (situation.endpoint) {
      case Endpoint::pipe:
        if (pipe(ends) != 0)
          ADD_FAILURE() << "pipe";
        other_ = ends[0];
        ours_ = ends[1];
        peer_ = std::thread([this] { drain(0); });
        break;
      case Endpoint::fullPipe:
      case Endpoint::fullNonBlockingPipe:
        prepareFullPipe(situation, situation.endpoint == Endpoint::fullNonBlockingPipe);
        break;
      case Endpoint::pipeWithoutReader:
        // Full and non-blocking as well: the write must fail, not wait for
        // room that never comes.
        if (pipe(ends) != 0)
          ADD_FAILURE() << "pipe";
        ours_ = ends[1];
        setNonBlocking(ours_, true);
        fill(ours_);
        close(ends[0]);
        break;
      case Endpoint::terminal:
        openTerminal(situation.terminal, 1);
        peer_ = std::thread([this] { drain(0); });
        break;
      case Endpoint::fullDevice:
        ours_ = open("/dev/full", O_WRONLY);
        break;
      case Endpoint::readOnly:
        ours_ = open(fileHolding("").c_str(), O_RDONLY);
        break;
      case Endpoint::fileAtSizeLimit: {
        ours_ = open(fileHolding("").c_str(), O_WRONLY);
        // This process's own limit, until finish puts it back: no write to
        // a file may make one grow.
        getrlimit(RLIMIT_FSIZE, &fileSize_);
        rlimit none = fileSize_;
        none.rlim_cur = 0;
        limitedFileSize_ = setrlimit(RLIMIT_FSIZE, &none) == 0;
        if (!limitedFileSize_)
          ADD_FAILURE() << "setrlimit";
        break;
      }
      default:
        ours_ = closedDescriptor();
        break;
    }
  }

  PosixHost host_;
  std::string directory_;
  std::vector<std::string> files_;
  int ours_ = -1;
  int other_ = -1;
  int flags_ = 0;
  std::thread peer_;
  pthread_t waiter_{};
  std::string received_;
  struct sigaction previous_ {};
  bool signalled_ = false;
  rlimit fileSize_{};
  bool limitedFileSize_ = false;
  std::string line_, missing_;
  std::vector<const char*> arguments_;
};

// The errno values no descriptor here can be made to give, with the rest.
TEST(PosixHost, ErrnoValuesAsHostErrors) {
  struct Case {
    int error;
    HostError reason;
  } cases[] = {
      {ENOENT, HostError::notFound},
      {ENOTDIR, HostError::notFound},
      {ENAMETOOLONG, HostError::notFound},
      {EACCES, HostError::accessDenied},
      {EPERM, HostError::accessDenied},
      {E2BIG, HostError::argumentsTooLong},
      {ENOMEM, HostError::notEnoughMemory},
      {ENOEXEC, HostError::notExecutable},
      {EINVAL, HostError::invalidArgument},
      {ENOSPC, HostError::noSpace},
      {EDQUOT, HostError::noSpace},
      {EFBIG, HostError::noSpace},
      {EIO, HostError::other},
      {EPIPE, HostError::other},
      {EBADF, HostError::other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hostErrorForErrno(c.error), c.reason) << "errno " << c.error;
}

}  // namespace

std::unique_ptr<HostRig> makePosixRig() { return std::make_unique<PosixRig>(); }
