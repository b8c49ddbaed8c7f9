// The process frame around the program: start-up, the exit-handler list,
// environment lookups, the one heap every layer obtains memory from, the
// head of the chain of recovery points, and every way the process ends.
//
// The process knows nothing of the layers above it: the console layer
// registers its exit handler, the one call the process makes upward, and a
// raise goes to whichever recovery point is innermost (runtime/raise.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"
#include "runtime/runtime_error.h"

using ExitHandler = void (*)(void* context);

class RecoveryPoint;

class Process {
 public:
  explicit Process(Host& host) : host_(host) {}
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  Host& host() { return host_; }

  // The start-up steps before the console layer: process set-up, the kinds
  // of the standard descriptors, the check that the arguments and the
  // environment can be had, the exit-handler list and the stream table.
  // Ends the process on failure.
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

  // Marked when the console layer's exit handler starts.  From then on a
  // report no longer ends the process where the code can go on after the
  // raise (a run-time check, a statement's step, or the exit handler's own
  // closing); anywhere else it still does, and the exit handlers not yet
  // run still run.
  void markTerminationRunning() { terminationRunning_ = true; }
  bool terminationRunning() const { return terminationRunning_; }

  // Memory from the process heap.  `allocate` returns nullptr when the heap
  // is exhausted (allocateOrRaise in runtime/raise.h raises F6700 instead).
  // `release` takes nullptr.
  void* allocate(size_t size);
  void release(void* block);

  // The innermost recovery point (runtime/raise.h), or nullptr when none
  // is set up.
  RecoveryPoint* innermostRecoveryPoint() const { return innermostPoint_; }

  // What start-up learned about the standard descriptors.
  bool stdinIsConsole() const { return deviceIsCharacter_[standardInput]; }
  bool stdoutIsConsole() const { return deviceIsCharacter_[standardOutput]; }
  // Standard input is a pipe, or a terminal whose Enter is a lone CR.
  bool stdinIsPipe() const { return stdinIsPipe_; }
  bool stdinEnterIsCarriageReturn() const { return stdinEnterIsCarriageReturn_; }

  // The value of a variable in the environment the process started with
  // (names compared without regard to case; entries beginning with "=" left
  // out), or nullptr when it is not set.
  const char* environmentValue(const char* name) const;

 private:
  struct ExitEntry {
    ExitHandler handler;
    void* context;
  };
  struct StreamEntry {
    char* buffer;
    int32_t count;
    int32_t descriptor;
  };

  void probeStandardDescriptors();
  void releaseStartupState();

  Host& host_;
  bool deviceIsCharacter_[standardDescriptorCount] = {};
  bool stdinIsPipe_ = false;
  bool stdinEnterIsCarriageReturn_ = false;
  ExitEntry* exitHandlers_ = nullptr;
  int32_t exitHandlerCount_ = 0;
  int32_t exitHandlerRoom_ = 0;
  // Nothing reads the stream table; it is kept because start-up must fail
  // with its own report when it cannot be had.
  StreamEntry* streams_ = nullptr;
  bool terminationRunning_ = false;
  // The head of the chain of recovery points, which RecoveryScope links
  // points in and out of.
  friend class RecoveryScope;
  RecoveryPoint* innermostPoint_ = nullptr;
};
