// The process frame around the program: start-up, the exit-handler list,
// the captured environment, and every way the process ends.
#pragma once

#include <cstdint>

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

  // Set when the console layer's exit handler starts.
  bool terminationRunning = false;

  // What start-up learned about the standard descriptors.
  bool stdinIsConsole() const { return deviceIsCharacter_[0]; }
  bool stdoutIsConsole() const { return deviceIsCharacter_[1]; }
  uint32_t versionWord() const { return versionWord_; }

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
  uint32_t versionWord_ = 0;
  HandleEntry* handleTable_ = nullptr;
  bool deviceIsCharacter_[3] = {false, false, false};
  char** arguments_ = nullptr;
  char** environment_ = nullptr;
  ExitEntry* exitHandlers_ = nullptr;
  int32_t exitHandlerCount_ = 0;
  int32_t exitHandlerRoom_ = 0;
  StreamEntry* streams_ = nullptr;
};

// The program entry: start-up, the console layer, the main program, and
// termination with its result.  Never returns.
class ConsoleLayer;
using MainProgram = int32_t (*)(ConsoleLayer& io);
[[noreturn]] void runProgram(Host& host, MainProgram mainProgram);
