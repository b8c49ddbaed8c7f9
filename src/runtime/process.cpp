// Start-up, the exit-handler list and termination.
//
// Most start-up steps are ordinary process services here; each keeps the
// piece of state the rest of the run needs (the device kinds, the captured
// argument and environment lists, the exit-handler list, the stream table)
// and the failure message and status that go with it.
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
  setUpHandleTable();
  if (host_.argumentStrings() == nullptr || host_.environmentStrings() == nullptr)
    exitProgram(-1);
  if (!captureArguments())
    fatalStartupError(fatalNoSpaceForArguments);
  if (!captureEnvironment())
    fatalStartupError(fatalNoSpaceForEnvironment);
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

void* Process::allocateOrRaise(size_t size) {
  void* block = allocate(size);
  if (block == nullptr)
    raiseError(heapSpaceLimitExceeded, StatementKind::setup);
  return block;
}

void Process::release(void* block) {
  if (block != nullptr)
    host_.release(block);
}

// The one route of every raise, whoever raises and whenever: the layer
// above (when there is one) settles what the failing step worked on, then
// the error is reported or handed back.
void Process::raise(const RaiseRequest& request) {
  RaiseSetting setting;
  if (raiseHandler_.settle != nullptr)
    setting = raiseHandler_.settle(raiseHandler_.context, request);
  bool check = request.kind == StatementKind::runtimeCheck;
  // A status can only be handed back where a recovery point waits for it.
  bool canComeBack = check || setting.recoveryPointWaits;
  if (!setting.handled || !canComeBack) {
    writeErrorReport(host_, describeRuntimeError(request.error, request.kind, setting.unitName));
    if (!terminationRunning_ || !canComeBack)
      exitProgram(1);
  }
  if (raiseHandler_.handedBack != nullptr)
    raiseHandler_.handedBack(raiseHandler_.context);
  if (!check)
    throw StatementAbandoned{setting.status};
}

void Process::raiseError(CatalogueIndex error, StatementKind kind) {
  raise({error, kind});
  // Only a raise under the check kind comes back, and no caller of this
  // one raises under it.
  std::abort();
}

// The handle table records what each standard descriptor is; whether
// standard input and output are terminals decides the console units, and
// how standard input hands over its lines decides how records are taken
// from it.
void Process::setUpHandleTable() {
  handleTable_ = static_cast<HandleEntry*>(allocate(sizeof(HandleEntry) * handleTableRoom));
  if (handleTable_ == nullptr)
    fatalStartupError(fatalNoSpaceForHandles);
  for (int32_t i = 0; i < handleTableRoom; ++i)
    handleTable_[i] = HandleEntry{false, false};
  for (int descriptor = standardInput; descriptor <= standardError; ++descriptor) {
    bool character = host_.isCharacterDevice(descriptor);
    handleTable_[descriptor] = HandleEntry{true, character};
    deviceIsCharacter_[descriptor] = character;
  }
  stdinIsPipe_ = !deviceIsCharacter_[standardInput] && host_.isPipe(standardInput);
  stdinEnterIsCarriageReturn_ =
      deviceIsCharacter_[standardInput] && host_.enterSendsCarriageReturn(standardInput);
}

// Copies a list of strings into one block: the pointers, then the bytes.
// The lengths of the first entries are remembered between the two passes,
// so a usual environment is measured once.
char** Process::copyStrings(const char* const* source, bool skipEqualsEntries) {
  constexpr int32_t rememberedLengths = 64;
  size_t lengths[rememberedLengths];
  size_t bytes = 0;
  int32_t kept = 0;
  for (const char* const* entry = source; *entry != nullptr; ++entry) {
    if (skipEqualsEntries && (*entry)[0] == '=')
      continue;
    size_t length = std::strlen(*entry) + 1;
    if (kept < rememberedLengths)
      lengths[kept] = length;
    bytes += length;
    ++kept;
  }
  size_t pointers = sizeof(char*) * static_cast<size_t>(kept + 1);
  char** list = static_cast<char**>(allocate(pointers + bytes));
  if (list == nullptr)
    return nullptr;
  char* text = reinterpret_cast<char*>(list) + pointers;
  int32_t i = 0;
  for (const char* const* entry = source; *entry != nullptr; ++entry) {
    if (skipEqualsEntries && (*entry)[0] == '=')
      continue;
    size_t length = i < rememberedLengths ? lengths[i] : std::strlen(*entry) + 1;
    std::memcpy(text, *entry, length);
    list[i++] = text;
    text += length;
  }
  list[i] = nullptr;
  return list;
}

bool Process::captureArguments() {
  arguments_ = copyStrings(host_.argumentStrings(), false);
  return arguments_ != nullptr;
}

// Entries beginning with "=" are the platform's own bookkeeping and are
// left out of what variable lookups see.
bool Process::captureEnvironment() {
  environment_ = copyStrings(host_.environmentStrings(), true);
  return environment_ != nullptr;
}

const char* Process::environmentValue(const char* name) const {
  if (environment_ == nullptr)
    return nullptr;
  size_t length = std::strlen(name);
  for (char** entry = environment_; *entry != nullptr; ++entry) {
    if (std::strlen(*entry) > length && (*entry)[length] == '=' &&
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

void Process::releaseStartupState() {
  void* blocks[] = {streams_, exitHandlers_, environment_, arguments_, handleTable_};
  for (void* block : blocks)
    release(block);
  streams_ = nullptr;
  exitHandlers_ = nullptr;
  exitHandlerCount_ = exitHandlerRoom_ = 0;
  environment_ = arguments_ = nullptr;
  handleTable_ = nullptr;
}
