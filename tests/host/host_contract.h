// One contract for every host: a table of the promises of the Host
// interface, each set up as the situation it speaks of and checked through
// the interface alone.  The POSIX host keeps them on real descriptors, the
// Win32 host on real handles, and the fake host on its scripted ones, so that
// where the table speaks the in-process tests that run on the fake see what
// a real host would do.
//
// A rig puts one host into one situation: it makes the descriptor, plays
// the other end (a writer that is late, a reader that drains a full pipe
// slowly, a signal while the host waits) and says what reached that end.
// A situation a platform cannot have is named by the rig, with the reason,
// and the row is passed over there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/host.h"

enum class Endpoint {
  pipe,
  nonBlockingPipe,      // left non-blocking by a parent, both ends
  socket,               // one end of a connected pair of stream sockets
  regularFile,          // holding the input
  nullDevice,           // /dev/null, NUL
  nullCharacterDevice,  // NUL, where it is a character device
  terminal,             // with the settings of the situation
  writeOnly,            // open for writing only: reads fail
  readOnly,             // open for reading only: writes are refused
  fullDevice,           // a device with no room: /dev/full
  pipeWithoutReader,    // its read end closed
  fullPipe,             // full until a slow reader drains it
  fullNonBlockingPipe,  // the same, left non-blocking
  pipeTakingNothing,    // full and in no-wait mode: a write succeeds and moves nothing
  fileAtSizeLimit,      // a file that may grow no further (the file-size limit)
  closed,               // a descriptor that is not open
};

// How a terminal hands over what is typed: in line mode one line per read;
// with crToLf a typed CR arrives as LF, with ignoreCr not at all.  Out of
// line mode a read waits for what was typed, or, with noMinimum, for no
// byte at all: it hands over nothing at once, or once `time` tenths of a
// second have passed without a key (VMIN 0 and VTIME).
struct TerminalSettings {
  bool lineMode = true;
  bool crToLf = true;
  bool ignoreCr = false;
  bool noMinimum = false;
  int time = 0;
};

// Where a path for the existence test points.
enum class Place { existingDirectory, missingFile, underMissingDirectory, underAFile };

struct Situation {
  Endpoint endpoint = Endpoint::pipe;
  std::string input;         // what the other end writes, or the file holds
  bool late = false;         // the other end acts only once the host waits
  bool interrupted = false;  // a signal arrives while the host waits
  bool hangsUp = false;      // a terminal whose other end goes away once it is late
  TerminalSettings terminal{};
};

// What a row does with the host in its situation.
enum class Check {
  read,
  write,
  deviceKinds,
  existingPath,  // the existence test of a path that exists
  missingPath,   // and of one that does not
  startedProgram,
  signalledProgram,
  missingProgram,
  codePage,
};

class HostRig {
 public:
  virtual ~HostRig() = default;

  // Why this platform has no such situation for such a check, or nullptr
  // when it has.
  virtual const char* lacks(const Situation& situation, Check check) = 0;
  // Sets the situation up; returns the descriptor the host is to use.
  virtual int prepare(const Situation& situation, bool forWriting) = 0;
  // The host, as set up by the last prepare.
  virtual Host& host() = 0;
  // Ends the situation: closes this side, waits for the other end.
  virtual void finish() = 0;
  // What reached the other end of a write (after the filling of a full
  // pipe), once finish has run.
  virtual std::string received() = 0;
  // Whether the descriptor's own flags are as prepare left them.
  virtual bool flagsKept() { return true; }
  // The processor time this thread has used, in milliseconds, or -1 where
  // it is not measured.
  virtual double threadProcessorMilliseconds() { return -1; }

  // A path for the existence test.
  virtual std::string pathAt(Place place) = 0;
  // A program that ends with `status`, one that a signal ends (where
  // signals end programs), and one that does not exist.
  virtual ProgramToStart programEndingWith(int32_t status) = 0;
  virtual ProgramToStart programEndedBySignal(int signal) { return programEndingWith(signal); }
  virtual ProgramToStart missingProgram() = 0;
  // Whether the platform's code page has one byte to every character, so
  // that no byte opens a double-byte one; the rig asks the platform itself.
  virtual bool singleByteCodePage() = 0;
};

// How late a late writer or a slow reader acts.
constexpr int32_t lateMilliseconds = 150;

std::unique_ptr<HostRig> makeFakeRig();
#ifdef _WIN32
std::unique_ptr<HostRig> makeWin32Rig();
#elif defined(__EMSCRIPTEN__)
std::unique_ptr<HostRig> makeWebRig();
#else
std::unique_ptr<HostRig> makePosixRig();
#endif

// Runs every row of the contract against the rig's host.
void runHostContract(HostRig& rig);
