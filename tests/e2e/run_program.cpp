#include "e2e/run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace e2e {
namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + strerror(errno));
}

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Descriptor read;
  Descriptor write;
};

Pipe makePipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    fail("pipe2");
  Pipe result;
  result.read = Descriptor(ends[0]);
  result.write = Descriptor(ends[1]);
  return result;
}

Descriptor openOrFail(const std::string& path, int flags, mode_t mode = 0) {
  int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0)
    fail("open " + path);
  return Descriptor(fd);
}

void setNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
    fail("fcntl O_NONBLOCK");
}

// The pseudo-terminal: echo off so typed lines do not show up among the
// program's bytes, output post-processing off so "\r\n" and "\n" arrive as
// written, canonical mode kept so each read returns one line.
struct Terminal {
  Descriptor master;
  Descriptor slave;
};

Terminal makeTerminal() {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
    fail("openpty");
  Terminal terminal;
  terminal.master = Descriptor(master);
  terminal.slave = Descriptor(slave);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  termios settings;
  if (tcgetattr(slave, &settings) != 0)
    fail("tcgetattr");
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  settings.c_lflag |= ICANON;
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_cc[VEOF] = static_cast<cc_t>(terminalEndOfFile);
  if (tcsetattr(slave, TCSANOW, &settings) != 0)
    fail("tcsetattr");
  setNonBlocking(master);
  return terminal;
}

// "NAME=value" strings of this process with the overrides applied.
std::vector<std::string> childEnvironment(const RunOptions& options) {
  std::vector<std::string> result;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string text = *entry;
    std::string name = text.substr(0, text.find('='));
    bool overridden = false;
    for (const auto& change : options.environment)
      overridden = overridden || change.first == name;
    if (!overridden)
      result.push_back(text);
  }
  for (const auto& change : options.environment)
    if (change.second)
      result.push_back(change.first + "=" + *change.second);
  return result;
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only async-signal-safe calls from here on: the child between fork and exec.
[[noreturn]] void becomeProgram(int input, int output, int error, int terminal,
                                const char* directory, char* const* arguments,
                                char* const* environment) {
  setsid();
  if (terminal >= 0)
    ioctl(terminal, TIOCSCTTY, 0);
  // Move the chosen descriptors out of the way first: any of them may itself
  // be 0, 1 or 2 when the test process was started with those closed.
  int moved[3] = {-1, -1, -1};
  int chosen[3] = {input, output, error};
  for (int i = 0; i < 3; ++i)
    if (chosen[i] >= 0 && (moved[i] = fcntl(chosen[i], F_DUPFD_CLOEXEC, 10)) < 0)
      _exit(126);
  for (int i = 0; i < 3; ++i) {
    if (moved[i] < 0)
      close(i);
    else if (dup2(moved[i], i) < 0)
      _exit(126);
  }
  // The test process ignores SIGPIPE for its own writes; the program must
  // start with the default disposition, or its own handling goes untested.
  signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (directory && chdir(directory) != 0)
    _exit(126);
  execve(arguments[0], arguments, environment);
  _exit(127);
}

}  // namespace

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "greeting-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    fail("mkdtemp");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::writeFile(const std::string& name, const std::string& content,
                                          bool executable) const {
  std::string path = path_ + "/" + name;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
      throw std::runtime_error("cannot write " + path);
  }
  if (executable)
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

RunResult runProgram(const RunOptions& options) {
  if (options.error == ErrorKind::sameAsOutput && options.output != OutputKind::pipe)
    throw std::logic_error("standard error can share only a standard output pipe");
  // Writes into a pipe the program has stopped reading must not kill the
  // test; the child gets the default disposition back.
  signal(SIGPIPE, SIG_IGN);

  TemporaryDirectory scratch;
  Terminal terminal;
  bool usesTerminal = options.input == InputKind::terminal || options.output == OutputKind::terminal;
  if (usesTerminal)
    terminal = makeTerminal();

  // Child ends (closed in this process once the child has them) and the
  // ends this process keeps.
  Descriptor childInput, childOutput, childError;
  Descriptor feedInput, readOutput, readError;
  std::string outputFile;

  switch (options.input) {
    case InputKind::pipe: {
      Pipe p = makePipe();
      childInput = std::move(p.read);
      feedInput = std::move(p.write);
      setNonBlocking(feedInput.get());
      break;
    }
    case InputKind::regularFile:
      childInput = openOrFail(scratch.writeFile("input", options.inputBytes), O_RDONLY);
      break;
    case InputKind::devNull:
      childInput = openOrFail("/dev/null", O_RDONLY);
      break;
    case InputKind::closed:
      break;
    case InputKind::directory:
      childInput = openOrFail(scratch.path(), O_RDONLY | O_DIRECTORY);
      break;
    case InputKind::terminal:
      break;
  }

  switch (options.output) {
    case OutputKind::pipe: {
      Pipe p = makePipe();
      childOutput = std::move(p.write);
      readOutput = std::move(p.read);
      setNonBlocking(readOutput.get());
      break;
    }
    case OutputKind::regularFile:
      outputFile = scratch.path() + "/output";
      childOutput = openOrFail(outputFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      break;
    case OutputKind::devFull:
      childOutput = openOrFail("/dev/full", O_WRONLY);
      break;
    case OutputKind::pipeWithoutReader: {
      Pipe p = makePipe();
      childOutput = std::move(p.write);
      break;  // the read end closes here
    }
    case OutputKind::terminal:
      break;
  }

  if (options.error == ErrorKind::pipe) {
    Pipe p = makePipe();
    childError = std::move(p.write);
    readError = std::move(p.read);
    setNonBlocking(readError.get());
  }

  int slave = terminal.slave.get();
  int inputFd = options.input == InputKind::terminal ? slave : childInput.get();
  int outputFd = options.output == OutputKind::terminal ? slave : childOutput.get();
  int errorFd = options.error == ErrorKind::sameAsOutput ? outputFd : childError.get();

  std::string binary = GREETING_BINARY;
  std::vector<char*> arguments = {binary.data(), nullptr};
  std::vector<std::string> environmentStrings = childEnvironment(options);
  std::vector<char*> environment;
  for (auto& entry : environmentStrings) environment.push_back(entry.data());
  environment.push_back(nullptr);
  const char* directory =
      options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();

  pid_t child = fork();
  if (child < 0)
    fail("fork");
  if (child == 0)
    becomeProgram(inputFd, outputFd, errorFd, usesTerminal ? slave : -1, directory,
                  arguments.data(), environment.data());

  // Only the child may hold its ends, or the ends of input never show.
  childInput.reset();
  childOutput.reset();
  childError.reset();
  terminal.slave.reset();

  RunResult result;
  std::string pendingInput = options.input == InputKind::pipe ? options.inputBytes : "";
  std::string pendingTyping = options.input == InputKind::terminal ? options.inputBytes : "";
  if (options.input == InputKind::pipe && pendingInput.empty())
    feedInput.reset();
  bool masterOpen = usesTerminal;
  bool reaped = false;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + options.timeout;

  // Read from a descriptor until it would block; false at its end.
  auto drain = [](int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        into.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0 && errno == EAGAIN)
        return true;
      return false;  // 0: end of a pipe; EIO: every slave end is closed
    }
  };

  while (!reaped || readOutput.valid() || readError.valid() || masterOpen) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(-child, SIGKILL);
      kill(child, SIGKILL);
      result.timedOut = true;
      break;
    }
    std::vector<pollfd> watched;
    if (feedInput.valid())
      watched.push_back({feedInput.get(), POLLOUT, 0});
    if (readOutput.valid())
      watched.push_back({readOutput.get(), POLLIN, 0});
    if (readError.valid())
      watched.push_back({readError.get(), POLLIN, 0});
    if (masterOpen)
      watched.push_back(
          {terminal.master.get(), static_cast<short>(POLLIN | (pendingTyping.empty() ? 0 : POLLOUT)),
           0});
    poll(watched.data(), watched.size(), 20);

    for (const pollfd& entry : watched) {
      if (entry.revents == 0)
        continue;
      if (entry.fd == feedInput.get()) {
        ssize_t n = write(entry.fd, pendingInput.data(), pendingInput.size());
        if (n > 0)
          pendingInput.erase(0, static_cast<size_t>(n));
        if (pendingInput.empty() || (n < 0 && errno != EAGAIN && errno != EINTR))
          feedInput.reset();
      } else if (entry.fd == readOutput.get()) {
        if (!drain(entry.fd, result.standardOutput))
          readOutput.reset();
      } else if (entry.fd == readError.get()) {
        if (!drain(entry.fd, result.standardError))
          readError.reset();
      } else if (entry.fd == terminal.master.get()) {
        if ((entry.revents & POLLOUT) && !pendingTyping.empty()) {
          ssize_t n = write(entry.fd, pendingTyping.data(), pendingTyping.size());
          if (n > 0)
            pendingTyping.erase(0, static_cast<size_t>(n));
        }
        if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) && !drain(entry.fd, result.terminalBytes))
          masterOpen = false;
      }
    }

    if (!reaped) {
      pid_t done = waitpid(child, &status, WNOHANG);
      if (done == child)
        reaped = true;
      else if (done < 0 && errno != EINTR)
        fail("waitpid");
    }
  }

  if (result.timedOut) {
    waitpid(child, &status, 0);
    return result;
  }
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  if (options.output == OutputKind::terminal)
    result.standardOutput = result.terminalBytes;
  else if (options.output == OutputKind::regularFile)
    result.standardOutput = readWholeFile(outputFile);
  return result;
}

}  // namespace e2e
