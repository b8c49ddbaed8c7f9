// Runs the built greeting program as a child process with chosen standard
// descriptors and collects exactly what it wrote and how it ended.
//
// Standard input can be a pipe fed with given bytes, a regular file holding
// them, /dev/null, a closed descriptor, a directory, or a pseudo-terminal
// on which the bytes are typed.  Standard output can be a pipe, a regular
// file, /dev/full, a pipe whose read end is already closed, or the
// pseudo-terminal.  Standard error is a pipe of its own or the very pipe of
// standard output, so that the order of bytes across the two can be seen.
//
// The pseudo-terminal has echo and output post-processing turned off, so the
// bytes read from its master side are the program's own, unchanged.  By
// default it stays in canonical mode, so every read the program makes
// returns one typed line, and the end-of-file character typed at the start
// of a line makes a read return nothing; out of line mode it hands over
// keys as they come, as front ends and scripted drivers set it.
//
// Input may come in pieces with pauses between them: a pipe writer that
// stops in the middle of a line, or keys typed one by one.  The pipes of
// standard input and output may be non-blocking, the output one full until
// the harness starts reading it, as a parent may leave them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

enum class InputKind { pipe, regularFile, devNull, closed, directory, terminal };
enum class OutputKind {
  pipe,
  regularFile,
  devFull,
  pipeWithoutReader,
  terminal,
  readOnlyFile,
  closed
};
enum class ErrorKind { pipe, sameAsOutput };

// The end-of-file character of the pseudo-terminal: typed at the start of a
// line it makes the program's read return zero bytes.
constexpr char terminalEndOfFile = '\x04';

struct RunOptions {
  InputKind input = InputKind::pipe;
  // The bytes of standard input: written into the pipe or the file, or typed
  // on the terminal (a "\n" there is the Enter key).
  std::string inputBytes;
  OutputKind output = OutputKind::pipe;
  // sameAsOutput needs output == pipe.
  ErrorKind error = ErrorKind::pipe;
  // Environment changes for the child: a value sets the variable, nullopt
  // removes it.  Everything else is inherited.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  // Working directory of the child; empty means the test's own.
  std::string workingDirectory;
  // The child (and everything it started) is killed when it runs longer.
  std::chrono::milliseconds timeout{10000};
  // Input that follows inputBytes on the same pipe or terminal, each piece
  // after a pause of its own, once everything before it has been handed on.
  struct LaterInput {
    std::chrono::milliseconds pause;
    std::string bytes;
  };
  std::vector<LaterInput> laterInput;
  // The terminal out of line mode (no ICANON, each read returns as soon as
  // `terminalMinimum` bytes are there, or `terminalTime` tenths of a second
  // have passed); the end-of-file character is then an ordinary byte.
  bool terminalKeyByKey = false;
  int terminalMinimum = 1;
  int terminalTime = 0;
  // The terminal hands over a typed CR as it is (ICRNL off).
  bool terminalEnterSendsCR = false;
  // The program's standard input pipe is non-blocking, as a parent may
  // leave a shared pipe.
  bool inputNonBlocking = false;
  // The largest file the program may write (RLIMIT_FSIZE), in bytes, and
  // whether it starts with SIGXFSZ ignored rather than at its default.
  std::optional<long> fileSizeLimit;
  bool fileSizeSignalIgnored = false;
  // The program's standard output pipe is non-blocking and already full
  // when it starts; nothing is read from it for this long.  The bytes that
  // filled it are not part of the result.
  std::optional<std::chrono::milliseconds> fullNonBlockingOutputFor;

  RunOptions& from(InputKind kind, std::string bytes = "") {
    input = kind;
    inputBytes = std::move(bytes);
    return *this;
  }
  RunOptions& thenAfter(std::chrono::milliseconds pause, std::string bytes) {
    laterInput.push_back({pause, std::move(bytes)});
    return *this;
  }
  // Each byte of `keys` after its own pause, as a typist would.
  RunOptions& thenKeyByKey(const std::string& keys, std::chrono::milliseconds gap) {
    for (char key : keys)
      laterInput.push_back({gap, std::string(1, key)});
    return *this;
  }
  RunOptions& keyByKeyTerminal() {
    terminalKeyByKey = true;
    return *this;
  }
  // Out of line mode with these VMIN and VTIME.
  RunOptions& rawTerminal(int minimum, int time) {
    terminalKeyByKey = true;
    terminalMinimum = minimum;
    terminalTime = time;
    return *this;
  }
  RunOptions& enterSendsCR() {
    terminalEnterSendsCR = true;
    return *this;
  }
  RunOptions& nonBlockingInput() {
    inputNonBlocking = true;
    return *this;
  }
  RunOptions& limitFileSize(long bytes, bool signalIgnored) {
    fileSizeLimit = bytes;
    fileSizeSignalIgnored = signalIgnored;
    return *this;
  }
  RunOptions& fullNonBlockingOutput(std::chrono::milliseconds heldFor) {
    fullNonBlockingOutputFor = heldFor;
    return *this;
  }
  RunOptions& to(OutputKind kind) {
    output = kind;
    return *this;
  }
  RunOptions& errorTo(ErrorKind kind) {
    error = kind;
    return *this;
  }
  RunOptions& withEnvironment(std::string name, std::optional<std::string> value) {
    environment.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  RunOptions& inDirectory(std::string path) {
    workingDirectory = std::move(path);
    return *this;
  }
};

struct RunResult {
  // Bytes that reached standard output: from the pipe, the file or the
  // terminal; empty for /dev/full, a pipe without a reader and a closed
  // descriptor; the file's (unchanged, empty) content for a read-only file.  With
  // ErrorKind::sameAsOutput it also holds standard error, in order.
  std::string standardOutput;
  // Bytes of the standard error pipe (empty with ErrorKind::sameAsOutput).
  std::string standardError;
  // Everything read from the terminal's master side, whichever standard
  // descriptors the terminal served (equal to standardOutput when standard
  // output is the terminal).
  std::string terminalBytes;
  bool exited = false;  // ended through exit with exitStatus
  int exitStatus = -1;
  int signal = 0;         // the signal that ended it, when it did not exit
  bool timedOut = false;  // killed by the harness
  // Where the program left the read position of its standard input file
  // (InputKind::regularFile), once it and everything it started ended.
  long inputOffsetAtEnd = -1;
};

// Runs GREETING_BINARY with the options (a cross build starts it through
// its emulator, GREETING_LAUNCHER).  Problems of the harness itself
// (a pipe, a terminal or a process that cannot be made) throw
// std::runtime_error.
RunResult runProgram(const RunOptions& options);

// A directory under the system's temporary directory, removed with its
// contents when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file in the directory and returns its full path.
  std::string writeFile(const std::string& name, const std::string& content,
                        bool executable = false) const;

 private:
  std::string path_;
};

}  // namespace e2e
