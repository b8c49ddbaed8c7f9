// Running the program as a child: its descriptors, the child itself, and
// the exchange of bytes with it until it ends.
#include "e2e/run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "e2e/descriptors.h"

extern char** environ;

namespace e2e {
namespace {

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

// What the child sets for itself before it becomes the program.
struct ChildLimits {
  long fileSizeLimit;  // -1: as this process has it
  bool fileSizeSignalIgnored;
};

// Only async-signal-safe calls from here on: the child between fork and exec.
[[noreturn]] void becomeProgram(int input, int output, int error, int terminal,
                                const char* directory, char* const* arguments,
                                char* const* environment, ChildLimits limits) {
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
  signal(SIGXFSZ, limits.fileSizeSignalIgnored ? SIG_IGN : SIG_DFL);
  if (limits.fileSizeLimit >= 0) {
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = static_cast<rlim_t>(limits.fileSizeLimit);
    if (setrlimit(RLIMIT_FSIZE, &size) != 0)
      _exit(126);
  }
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

namespace {

// The descriptors of one run: the ends the child gets (closed here once it
// has them) and the ends this process keeps.
struct Plumbing {
  TemporaryDirectory scratch;
  Terminal terminal;
  bool usesTerminal = false;
  Descriptor childInput, childOutput, childError;
  Descriptor feedInput, readOutput, readError;
  Descriptor inputFile;  // this side's own hold on the input file
  std::string outputFile;
  size_t outputFiller = 0;  // bytes that filled the output pipe before the start
};

constexpr char fillerByte = '#';

// Writes into a non-blocking pipe until it is full.
size_t fillPipe(int fd) {
  const std::string chunk(4096, fillerByte);
  size_t filled = 0;
  for (;;) {
    ssize_t n = write(fd, chunk.data(), chunk.size());
    if (n > 0) {
      filled += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno == EAGAIN)
      return filled;
    fail("write to fill the output pipe");
  }
}

void connectInput(const RunOptions& options, Plumbing& p) {
  switch (options.input) {
    case InputKind::pipe: {
      Pipe pipe = makePipe();
      p.childInput = std::move(pipe.read);
      p.feedInput = std::move(pipe.write);
      setNonBlocking(p.feedInput.get());
      if (options.inputNonBlocking)
        setNonBlocking(p.childInput.get());
      break;
    }
    case InputKind::regularFile:
      p.childInput = openOrFail(p.scratch.writeFile("input", options.inputBytes), O_RDONLY);
      // The same open file, so its read position is the child's.
      p.inputFile = Descriptor(fcntl(p.childInput.get(), F_DUPFD_CLOEXEC, 0));
      break;
    case InputKind::devNull:
      p.childInput = openOrFail("/dev/null", O_RDONLY);
      break;
    case InputKind::closed:
      break;
    case InputKind::directory:
      p.childInput = openOrFail(p.scratch.path(), O_RDONLY | O_DIRECTORY);
      break;
    case InputKind::terminal:
      break;
  }
}

void connectOutput(const RunOptions& options, Plumbing& p) {
  switch (options.output) {
    case OutputKind::pipe: {
      Pipe pipe = makePipe();
      p.childOutput = std::move(pipe.write);
      p.readOutput = std::move(pipe.read);
      setNonBlocking(p.readOutput.get());
      if (options.fullNonBlockingOutputFor) {
        setNonBlocking(p.childOutput.get());
        p.outputFiller = fillPipe(p.childOutput.get());
      }
      break;
    }
    case OutputKind::regularFile:
      p.outputFile = p.scratch.path() + "/output";
      p.childOutput = openOrFail(p.outputFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      break;
    case OutputKind::devFull:
      p.childOutput = openOrFail("/dev/full", O_WRONLY);
      break;
    case OutputKind::pipeWithoutReader: {
      Pipe pipe = makePipe();
      p.childOutput = std::move(pipe.write);
      break;  // the read end closes here
    }
    case OutputKind::terminal:
      break;
    case OutputKind::readOnlyFile:
      p.outputFile = p.scratch.writeFile("output", "");
      p.childOutput = openOrFail(p.outputFile, O_RDONLY);
      break;
    case OutputKind::closed:
      break;
  }
}

void connectError(const RunOptions& options, Plumbing& p) {
  if (options.error != ErrorKind::pipe)
    return;
  Pipe pipe = makePipe();
  p.childError = std::move(pipe.write);
  p.readError = std::move(pipe.read);
  setNonBlocking(p.readError.get());
}

// The program's command line: its path alone, or, for a program built for
// another machine, the emulator's command with the path after it.  The
// emulator runs the program in its own process, so the process the test
// starts is the program's, with its descriptors, terminal and signals.
std::vector<std::string> programCommand() {
#ifdef GREETING_LAUNCHER
  std::vector<std::string> command = {GREETING_LAUNCHER};
#else
  std::vector<std::string> command;
#endif
  command.push_back(GREETING_BINARY);
  return command;
}

// Forks the program with its descriptors in place, then closes the child's
// ends here: only the child may hold them, or the ends of input never show.
pid_t startChild(const RunOptions& options, Plumbing& p) {
  int slave = p.terminal.slave.get();
  int inputFd = options.input == InputKind::terminal ? slave : p.childInput.get();
  int outputFd = options.output == OutputKind::terminal ? slave : p.childOutput.get();
  int errorFd = options.error == ErrorKind::sameAsOutput ? outputFd : p.childError.get();

  std::vector<std::string> command = programCommand();
  std::vector<char*> arguments;
  for (auto& argument : command)
    arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  std::vector<std::string> environmentStrings = childEnvironment(options);
  std::vector<char*> environment;
  for (auto& entry : environmentStrings)
    environment.push_back(entry.data());
  environment.push_back(nullptr);
  const char* directory =
      options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();

  ChildLimits limits{options.fileSizeLimit.value_or(-1), options.fileSizeSignalIgnored};
  pid_t child = fork();
  if (child < 0)
    fail("fork");
  if (child == 0)
    becomeProgram(inputFd, outputFd, errorFd, p.usesTerminal ? slave : -1, directory,
                  arguments.data(), environment.data(), limits);
  p.childInput.reset();
  p.childOutput.reset();
  p.childError.reset();
  p.terminal.slave.reset();
  return child;
}

// Reads from a descriptor until it would block; false at its end (0 from
// a pipe, EIO once every slave end of the terminal is closed).
bool drain(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    return n < 0 && errno == EAGAIN;
  }
}

// Writes what it can of `pending` to a non-blocking descriptor.
ssize_t feed(int fd, std::string& pending) {
  ssize_t n = write(fd, pending.data(), pending.size());
  if (n > 0)
    pending.erase(0, static_cast<size_t>(n));
  return n;
}

using Clock = std::chrono::steady_clock;

// The input still to be handed on: what is due now, and the later pieces,
// each released a pause after everything before it has gone out.
class PacedInput {
 public:
  PacedInput(std::string first, const std::vector<RunOptions::LaterInput>& later)
      : pending(std::move(first)), later_(later) {}

  std::string pending;

  bool finished() const { return pending.empty() && next_ == later_.size(); }

  // Releases the next piece once its pause is over; returns how long to wait
  // for it, or a long time when nothing is waiting.
  std::chrono::milliseconds release(Clock::time_point now) {
    if (!pending.empty() || next_ == later_.size())
      return std::chrono::milliseconds(20);
    if (!dueSet_) {
      due_ = now + later_[next_].pause;
      dueSet_ = true;
    }
    if (now < due_)
      return std::chrono::duration_cast<std::chrono::milliseconds>(due_ - now) +
             std::chrono::milliseconds(1);
    pending = later_[next_++].bytes;
    dueSet_ = false;
    return std::chrono::milliseconds(0);
  }

 private:
  std::vector<RunOptions::LaterInput> later_;
  size_t next_ = 0;
  Clock::time_point due_;
  bool dueSet_ = false;
};

// Feeds the input, collects every output until the child is reaped and
// every kept end has closed, and kills the child at the deadline.  Returns
// the wait status.
int exchange(const RunOptions& options, Plumbing& p, pid_t child, RunResult& result) {
  bool fedInput = options.input == InputKind::pipe || options.input == InputKind::terminal;
  PacedInput input(fedInput ? options.inputBytes : "",
                   fedInput ? options.laterInput : std::vector<RunOptions::LaterInput>{});
  if (options.input == InputKind::pipe && input.finished())
    p.feedInput.reset();
  bool masterOpen = p.usesTerminal;
  bool reaped = false;
  int status = 0;
  auto deadline = Clock::now() + options.timeout;
  auto outputReadFrom =
      Clock::now() + options.fullNonBlockingOutputFor.value_or(std::chrono::milliseconds(0));

  while (!reaped || p.readOutput.valid() || p.readError.valid() || masterOpen) {
    auto now = Clock::now();
    std::chrono::milliseconds wait = input.release(now);
    if (wait > std::chrono::milliseconds(20))
      wait = std::chrono::milliseconds(20);
    if (now >= deadline) {
      kill(-child, SIGKILL);
      kill(child, SIGKILL);
      result.timedOut = true;
      waitpid(child, &status, 0);
      return status;
    }
    bool typing = options.input == InputKind::terminal && !input.pending.empty();
    std::vector<pollfd> watched;
    if (p.feedInput.valid() && !input.pending.empty())
      watched.push_back({p.feedInput.get(), POLLOUT, 0});
    if (p.readOutput.valid() && now >= outputReadFrom)
      watched.push_back({p.readOutput.get(), POLLIN, 0});
    if (p.readError.valid())
      watched.push_back({p.readError.get(), POLLIN, 0});
    if (masterOpen) {
      short events = static_cast<short>(POLLIN | (typing ? POLLOUT : 0));
      watched.push_back({p.terminal.master.get(), events, 0});
    }
    poll(watched.data(), watched.size(), static_cast<int>(wait.count()));

    for (const pollfd& entry : watched) {
      if (entry.revents == 0)
        continue;
      if (entry.fd == p.feedInput.get()) {
        ssize_t n = feed(entry.fd, input.pending);
        if (input.finished() || (n < 0 && errno != EAGAIN && errno != EINTR))
          p.feedInput.reset();
      } else if (entry.fd == p.readOutput.get()) {
        if (!drain(entry.fd, result.standardOutput))
          p.readOutput.reset();
      } else if (entry.fd == p.readError.get()) {
        if (!drain(entry.fd, result.standardError))
          p.readError.reset();
      } else if (entry.fd == p.terminal.master.get()) {
        if ((entry.revents & POLLOUT) && typing)
          feed(entry.fd, input.pending);
        if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) &&
            !drain(entry.fd, result.terminalBytes))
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
  return status;
}

void recordEnding(int status, RunResult& result) {
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

}  // namespace

RunResult runProgram(const RunOptions& options) {
  if (options.error == ErrorKind::sameAsOutput && options.output != OutputKind::pipe)
    throw std::logic_error("standard error can share only a standard output pipe");
  // Writes into a pipe the program has stopped reading must not kill the
  // test; the child gets the default disposition back.
  signal(SIGPIPE, SIG_IGN);

  Plumbing p;
  p.usesTerminal = options.input == InputKind::terminal || options.output == OutputKind::terminal;
  if (p.usesTerminal)
    p.terminal = makeTerminal(!options.terminalKeyByKey, options.terminalEnterSendsCR,
                              options.terminalMinimum, options.terminalTime);
  connectInput(options, p);
  connectOutput(options, p);
  connectError(options, p);
  pid_t child = startChild(options, p);

  RunResult result;
  int status = exchange(options, p, child, result);
  if (result.timedOut)
    return result;
  recordEnding(status, result);
  if (p.inputFile.valid())
    result.inputOffsetAtEnd = static_cast<long>(lseek(p.inputFile.get(), 0, SEEK_CUR));
  if (p.outputFiller > 0) {
    if (result.standardOutput.compare(0, p.outputFiller, std::string(p.outputFiller, fillerByte)) !=
        0)
      fail("the bytes that filled the output pipe did not come out first");
    result.standardOutput.erase(0, p.outputFiller);
  }
  if (options.output == OutputKind::terminal)
    result.standardOutput = result.terminalBytes;
  else if (options.output == OutputKind::regularFile || options.output == OutputKind::readOnlyFile)
    result.standardOutput = readWholeFile(p.outputFile);
  return result;
}

}  // namespace e2e
