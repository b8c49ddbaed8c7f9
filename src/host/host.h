// The one interface between the program and the operating system.
//
// Everything the program needs from the platform (device kinds, raw reads
// and writes on the standard descriptors, memory, the environment, starting
// a program and waiting for it, ending the process) is reached through
// `Host`.  The POSIX implementation lives in host_posix.cpp, the Win32 one
// in host_win32.cpp, and each build links the one of its platform; tests
// use an in-memory fake so the whole dialog can run inside the test
// process.
// Nothing platform-specific is visible above this header.
#pragma once

#include <cstddef>
#include <cstdint>

struct CommandConventions;

// The standard descriptors the console layer talks to.
constexpr int standardInput = 0;
constexpr int standardOutput = 1;
constexpr int standardError = 2;
constexpr int standardDescriptorCount = 3;

// The low-level file handles a process sets up room for at start-up: the
// entries of the process's handle table, and what a platform that rations
// handles is told to provide.
constexpr int32_t handleTableRoom = 32;

// Why a platform request failed, in the terms the run-time cares about.
// The names follow the classic error names the command search reasons with.
enum class HostError {
  none,
  notFound,          // ENOENT
  accessDenied,      // EACCES
  argumentsTooLong,  // E2BIG
  notEnoughMemory,   // ENOMEM
  notExecutable,     // ENOEXEC
  invalidArgument,   // EINVAL
  noSpace,           // the device is full, or the file may grow no further
  pipeClosed,        // the other end of a pipe went away
  other,
};

// The outcome of one write request: how many bytes went out, and when
// fewer than asked, why.
struct WriteOutcome {
  int32_t written = 0;
  HostError error = HostError::none;
};

// A program to start: its file and its arguments, in both of the forms a
// platform may hand them over in.  POSIX hands the program the vector as
// it is; Win32 hands over one command line, which the program splits
// itself.  The command search builds both forms on every platform (the
// line's limit and its block are the same everywhere), and each host reads
// the one it uses.
struct ProgramToStart {
  const char* path;
  const char* const* arguments;  // ends with nullptr
  const char* commandLine;       // the arguments joined by single blanks
};

// The outcome of starting a program and waiting for it.
struct ProgramOutcome {
  bool started = false;
  int32_t exitStatus = 0;             // meaningful when started
  HostError error = HostError::none;  // meaningful when not started
};

class Host {
 public:
  virtual ~Host() = default;

  // True when the descriptor is a character device (a terminal).
  virtual bool isCharacterDevice(int descriptor) = 0;

  // True when the descriptor is a pipe (or a socket): what one read hands
  // over then depends on when the writer wrote, not on the bytes alone.
  virtual bool isPipe(int descriptor) = 0;

  // True when the descriptor is a terminal that hands over a lone carriage
  // return for Enter (one that does not turn it into a line feed, as raw
  // front ends and serial consoles leave it).
  virtual bool enterSendsCarriageReturn(int descriptor) = 0;

  // Reads up to `count` raw bytes.  Returns the count read, 0 at end of
  // input (a broken pipe counts as end of input), or -1 when the read fails.
  // Interrupted calls are retried, and a descriptor that is not ready yet is
  // waited for: no read fails just because its bytes come late.  A terminal
  // that hands over nothing while it is still there (out of line mode with
  // no minimum of bytes, before a key comes or when its time runs out) is
  // waited for too, without spinning: at a terminal only a hang-up, or the
  // end-of-input key of line mode, is the end.
  virtual int32_t readBytes(int descriptor, char* buffer, int32_t count) = 0;

  // Gives the last `count` bytes read from the descriptor back to it, so
  // that the next read of the same open file, this process's or a started
  // program's, hands them over again.  Returns false, moving nothing, where
  // bytes read cannot be given back (a pipe, a socket, a terminal): what was
  // read from those stays read.
  virtual bool giveBackInput(int descriptor, int32_t count) = 0;

  // One raw write of up to `count` bytes, untranslated.  Interrupted calls
  // are retried and a descriptor that cannot take bytes yet is waited for;
  // a short write is reported as it is (the caller loops).
  virtual WriteOutcome writeBytes(int descriptor, const char* bytes, int32_t count) = 0;

  // The process heap.  `allocate` returns nullptr when memory cannot be had.
  virtual void* allocate(size_t size) = 0;
  virtual void release(void* block) = 0;

  // The environment the process started with, as "NAME=value" strings ending
  // with nullptr, or nullptr when it cannot be had.
  virtual const char* const* environmentStrings() = 0;

  // The command-line arguments, ending with nullptr, or nullptr when they
  // cannot be had.
  virtual const char* const* argumentStrings() = 0;

  // The platform's version word (bit 31 marks the older family of one
  // platform; 0 on POSIX).
  virtual uint32_t versionWord() = 0;

  // The command-search conventions of this platform (the interpreter to
  // fall back to, its switch, default extensions, separators).
  virtual const CommandConventions& commandConventions() = 0;

  // Process-level set-up that must happen before anything is written
  // (on POSIX: neither a write to a closed pipe nor one past the file-size
  // limit may kill the process; each is a failed write instead).
  virtual void prepareProcess() = 0;

  // Existence test of a path: HostError::none when it exists (a directory
  // counts), otherwise the reason.
  virtual HostError testPath(const char* path) = 0;

  // Starts the program, sharing the standard descriptors, environment and
  // working directory, and waits for it.  The program starts with the
  // signal dispositions a program normally starts with, whatever
  // prepareProcess chose for this one.
  virtual ProgramOutcome startAndWait(const ProgramToStart& program) = 0;

  // Ends the process with `status`.  Never returns.
  [[noreturn]] virtual void endProcess(int32_t status) = 0;

  // True when ending the process gives back all of its memory at once, so
  // termination need not release its blocks one by one first.  A host whose
  // process outlives the end (the tests' in-memory one) says false.
  virtual bool endReleasesMemory() = 0;

  // True when `byte` opens a double-byte character in the system code page,
  // so that the byte after it belongs to the same character.  Single-byte
  // code pages (and POSIX) have none.
  virtual bool isLeadByte(unsigned char byte) = 0;

  // Tells the platform how many low-level file handles the process means to
  // use.  Only platforms that ration them need to hear it.
  virtual void setHandleCount(int32_t count) = 0;
};

// The host of the platform the program was built for.  `arguments` is the
// argument list the program entry received.
Host& systemHost(char** arguments);
