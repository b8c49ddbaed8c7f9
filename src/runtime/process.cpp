// The process frame: start-up, the heap, environment lookups, the
// exit-handler list and termination.
//
// Most start-up steps are ordinary process services here; each keeps the
// piece of state the rest of the run needs (the device kinds, the
// exit-handler list, the stream table) and the failure message and status
// that go with it.  Start-up copies nothing the platform keeps unchanged:
// the program never changes its environment, so variables are looked up in
// the host's own list, and the arguments, which nothing reads, are only
// checked to be there.
#include "runtime/process.h"

#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "runtime/catalogue.h"
#include "runtime/console_write.h"

namespace {

constexpr int32_t exitHandlerRoom = 32;
constexpr int32_t exitHandlerGrowth = 4;
constexpr int32_t streamTableRoom = 512;
constexpr int32_t streamTableFallback = 20;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameNameIgnoringCase(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i]))
      return false;
  }
  return true;
}

}  // namespace

void Process::startUp() {
  host_.prepareProcess();
  probeStandardDescriptors();
  if (host_.argumentStrings() == nullptr || host_.environmentStrings() == nullptr)
    exitProgram(-1);
  exitHandlers_ = static_cast<ExitEntry*>(allocate(sizeof(ExitEntry) * exitHandlerRoom));
  if (exitHandlers_ == nullptr)
    fatalStartupError(fatalNoSpaceForExitTable);
  exitHandlerRoom_ = exitHandlerRoom;
  streams_ = static_cast<StreamEntry*>(allocate(sizeof(StreamEntry) * streamTableRoom));
  if (streams_ == nullptr)
    streams_ = static_cast<StreamEntry*>(allocate(sizeof(StreamEntry) * streamTableFallback));
  if (streams_ == nullptr)
    fatalStartupError(fatalNoSpaceForStreams);
}

void* Process::allocate(size_t size) { return host_.allocate(size); }

void Process::release(void* block) {
  if (block != nullptr)
    host_.release(block);
}

// Whether standard input and output are terminals decides the console
// units, and how standard input hands over its lines decides how records
// are taken from it.  Only what the run reads is probed: standard output's
// kind matters only when standard input is a terminal (the console is
// shared when both are), and nothing reads standard error's.
void Process::probeStandardDescriptors() {
  bool inputIsTerminal = host_.isCharacterDevice(standardInput);
  deviceIsCharacter_[standardInput] = inputIsTerminal;
  deviceIsCharacter_[standardOutput] = inputIsTerminal && host_.isCharacterDevice(standardOutput);
  stdinIsPipe_ = !inputIsTerminal && host_.isPipe(standardInput);
  stdinEnterIsCarriageReturn_ = inputIsTerminal && host_.enterSendsCarriageReturn(standardInput);
}

// Entries beginning with "=" are the platform's own bookkeeping and are
// left out of what variable lookups see.
const char* Process::environmentValue(const char* name) const {
  const char* const* environment = host_.environmentStrings();
  if (environment == nullptr)
    return nullptr;
  size_t length = std::strlen(name);
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    if ((*entry)[0] != '=' && std::strlen(*entry) > length && (*entry)[length] == '=' &&
        sameNameIgnoringCase(*entry, name, length))
      return *entry + length + 1;
  }
  return nullptr;
}

bool Process::registerExitHandler(ExitHandler handler, void* context) {
  if (exitHandlers_ == nullptr)
    return false;
  if (exitHandlerCount_ == exitHandlerRoom_) {
    int32_t room = exitHandlerRoom_ + exitHandlerGrowth;
    auto* larger = static_cast<ExitEntry*>(allocate(sizeof(ExitEntry) * static_cast<size_t>(room)));
    if (larger == nullptr)
      return false;
    std::memcpy(larger, exitHandlers_, sizeof(ExitEntry) * static_cast<size_t>(exitHandlerCount_));
    release(exitHandlers_);
    exitHandlers_ = larger;
    exitHandlerRoom_ = room;
  }
  exitHandlers_[exitHandlerCount_++] = ExitEntry{handler, context};
  return true;
}

void Process::exitProgram(int32_t status) {
  // Handlers run last registered first; each runs once even if one of them
  // ends up here again.
  while (exitHandlerCount_ > 0) {
    ExitEntry entry = exitHandlers_[--exitHandlerCount_];
    entry.handler(entry.context);
  }
  // The console layer writes directly, so the stream table holds nothing
  // to flush.
  releaseStartupState();
  host_.endProcess(status);
  std::abort();  // endProcess does not come back
}

void Process::quickExit(int32_t status) {
  releaseStartupState();
  host_.endProcess(status);
  std::abort();  // endProcess does not come back
}

void Process::fatalStartupError(FatalStartupCode code) {
  const char* message = startupMessage(code);
  consoleWrite(host_, standardError, "\r\nruntime error ", 16);
  consoleWrite(host_, standardError, message, static_cast<int32_t>(std::strlen(message)));
  quickExit(255);
}

// What the end of the process gives back anyway is not released first.
void Process::releaseStartupState() {
  if (host_.endReleasesMemory())
    return;
  void* blocks[] = {streams_, exitHandlers_};
  for (void* block : blocks)
    release(block);
  streams_ = nullptr;
  exitHandlers_ = nullptr;
  exitHandlerCount_ = exitHandlerRoom_ = 0;
}
