// The process frame around the program: start-up, the exit-handler list,
// the captured environment, the one heap every layer obtains memory from,
// the raise of a run-time error, and every way the process ends.
//
// The process knows nothing of the layers above it: the console layer
// registers its exit handler and its error handler as callbacks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/runtime_error.h"

class Host;

// Codes of the failures that stop start-up before the program runs.
enum FatalStartupCode : int {
  fatalNoSpaceForArguments = 8,
  fatalNoSpaceForEnvironment = 9,
  fatalNoSpaceForExitTable = 24,
  fatalNoSpaceForStreams = 26,
  fatalNoSpaceForHandles = 27,
};

using ExitHandler = void (*)(void* context);
// Raises error `index` under `kind` in the layer that registered it; does
// not return, except under the run-time check kind (see raiseCheck).
using ErrorHandler = void (*)(void* context, int32_t index, StatementKind kind);

class Process {
 public:
  explicit Process(Host& host) : host_(host) {}
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  Host& host() { return host_; }

  // The start-up steps before the console layer: process set-up, the handle
  // table with the device kinds, the argument and environment lists, the
  // exit-handler list and the stream table.  Ends the process on failure.
  void startUp();

  // Adds a handler to run at normal termination.  Returns false when the
  // list cannot grow.
  bool registerExitHandler(ExitHandler handler, void* context);

  // Runs the exit handlers (last registered first), then ends the process.
  [[noreturn]] void exitProgram(int32_t status);
  // Ends the process at once, without exit handlers.
  [[noreturn]] void quickExit(int32_t status);
  // Writes the fatal start-up message of `code` and ends with status 255.
  [[noreturn]] void fatalStartupError(int code);

  // Marked when the console layer's exit handler starts: a report raised
  // from then on no longer starts termination again.
  void markTerminationRunning() { terminationRunning_ = true; }
  bool terminationRunning() const { return terminationRunning_; }

  // Memory from the process heap.  `allocate` returns nullptr when the heap
  // is exhausted; `allocateOrRaise` raises F6700 instead.  `release` takes
  // nullptr.
  void* allocate(size_t size);
  void* allocateOrRaise(size_t size);
  void release(void* block);

  // Who raises run-time errors once the console layer is up; until then a
  // raise is reported and ends the process.
  void setErrorHandler(ErrorHandler handler, void* context);
  // Raises error `index` under `kind`.  Never returns.
  [[noreturn]] void raise(int32_t index, StatementKind kind);
  // Raises error `index` under the run-time check kind.  A reported check
  // ends the process unless termination is already running; a check that
  // is not reported, or is reported during termination, comes back here
  // and the caller goes on.
  void raiseCheck(int32_t index);

  // What start-up learned about the standard descriptors.
  bool stdinIsConsole() const { return deviceIsCharacter_[0]; }
  bool stdoutIsConsole() const { return deviceIsCharacter_[1]; }
  // Standard input is a pipe, or a terminal whose Enter is a lone CR.
  bool stdinIsPipe() const { return stdinIsPipe_; }
  bool stdinEnterIsCarriageReturn() const { return stdinEnterIsCarriageReturn_; }

  // The value of a variable in the environment captured at start-up (names
  // compared without regard to case), or nullptr when it is not set.
  const char* environmentValue(const char* name) const;

 private:
  struct ExitEntry {
    ExitHandler handler;
    void* context;
  };
  struct HandleEntry {
    bool open;
    bool characterDevice;
  };
  struct StreamEntry {
    char* buffer;
    int32_t count;
    int32_t descriptor;
  };

  void setUpHandleTable();
  bool captureArguments();
  bool captureEnvironment();
  void releaseStartupState();
  char** copyStrings(const char* const* source, bool skipEqualsEntries);

  Host& host_;
  // Nothing reads the handle table, the argument copy or the stream table
  // after start-up; they are kept because start-up must fail with its own
  // report when any of them cannot be had.
  HandleEntry* handleTable_ = nullptr;
  bool deviceIsCharacter_[3] = {false, false, false};
  bool stdinIsPipe_ = false;
  bool stdinEnterIsCarriageReturn_ = false;
  char** arguments_ = nullptr;
  char** environment_ = nullptr;
  ExitEntry* exitHandlers_ = nullptr;
  int32_t exitHandlerCount_ = 0;
  int32_t exitHandlerRoom_ = 0;
  StreamEntry* streams_ = nullptr;
  ErrorHandler errorHandler_ = nullptr;
  void* errorContext_ = nullptr;
  bool terminationRunning_ = false;
};
