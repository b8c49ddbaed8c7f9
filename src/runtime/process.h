// The process frame around the program: start-up, the exit-handler list,
// the captured environment, the one heap every layer obtains memory from,
// the raise of a run-time error, and every way the process ends.
//
// The process knows nothing of the layers above it: the console layer
// registers its exit handler and its part in a raise as callbacks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"
#include "runtime/runtime_error.h"

using ExitHandler = void (*)(void* context);

// What the layer above the process says about a raise once it has reset
// what the failing step worked on: the unit name the report shows, whether
// the statement in progress handles the error, whether a recovery point
// waits for a status, and the status it would get.
struct RaiseSetting {
  const char* unitName = nullptr;
  bool handled = false;
  bool recoveryPointWaits = false;
  int32_t status = 0;
};

// The part the layer above takes in every raise while it exists (the
// console layer installs its own; console_io/raise.h writes out the whole
// route a raise takes).  `settle` comes first; `handedBack` follows when
// the raise did not end the process, so the handling it used is spent.
struct RaiseHandler {
  RaiseSetting (*settle)(void* context, const RaiseRequest& request) = nullptr;
  void (*handedBack)(void* context) = nullptr;
  void* context = nullptr;
};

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
  [[noreturn]] void fatalStartupError(FatalStartupCode code);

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

  // Who takes part in raises from now on; with none (before the console
  // layer is up and after it is gone) nothing handles an error and no
  // recovery point waits.
  void setRaiseHandler(const RaiseHandler& handler) { raiseHandler_ = handler; }
  // Raises an error.  It is reported unless the statement in progress
  // handles it and it can come back: a raise under the run-time check kind
  // returns to its caller, every other one throws StatementAbandoned to
  // the recovery point that waits for its status (and ends the process
  // where none waits).  A report ends the process with status 1, except
  // while termination runs, when a raise that can come back still does.
  void raise(const RaiseRequest& request);
  // raise under any kind but the run-time check kind; never returns.
  [[noreturn]] void raiseError(CatalogueIndex error, StatementKind kind);
  // raise under the run-time check kind.
  void raiseCheck(CatalogueIndex error) { raise({error, StatementKind::runtimeCheck}); }

  // What start-up learned about the standard descriptors.
  bool stdinIsConsole() const { return deviceIsCharacter_[standardInput]; }
  bool stdoutIsConsole() const { return deviceIsCharacter_[standardOutput]; }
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
  bool deviceIsCharacter_[standardDescriptorCount] = {};
  bool stdinIsPipe_ = false;
  bool stdinEnterIsCarriageReturn_ = false;
  char** arguments_ = nullptr;
  char** environment_ = nullptr;
  ExitEntry* exitHandlers_ = nullptr;
  int32_t exitHandlerCount_ = 0;
  int32_t exitHandlerRoom_ = 0;
  StreamEntry* streams_ = nullptr;
  RaiseHandler raiseHandler_;
  bool terminationRunning_ = false;
};
