// The host interface on Win32.
//
// A handle table taken over at start-up from the block a parent passed
// down, its empty standard slots filled from GetStdHandle; GetFileType as
// the character-device test, ReadFile and WriteFile for raw bytes, the
// file pointer of a disk file to give input back, a private growable heap,
// the command line and the environment block as the process received them,
// GetFileAttributesA for existence, CreateProcessA and a wait without limit
// for running a program, and ExitProcess.
#include "host/host_win32.h"

#include <windows.h>

#include <cstring>

#include "host/command_conventions.h"
#include "host/command_line.h"
#include "host/environment_block.h"
#include "host/inherited_files.h"

namespace {

constexpr DWORD noSerialisation = HEAP_NO_SERIALIZE;  // one thread only
constexpr SIZE_T initialHeapSize = 4096;
#ifdef GREETING_CHECK_HEAP
constexpr UINT heapDamagedStatus = 70;
#endif

// The platform hands an exception back here when nothing claimed it; the
// process ends at once with the exception code, running nothing else.
LONG WINAPI endWithExceptionCode(EXCEPTION_POINTERS* exception) {
  ExitProcess(exception->ExceptionRecord->ExceptionCode);
}

// The one table of Windows error codes: what each code means to most calls,
// and what it means when a write fails.
struct CodeMeaning {
  DWORD code;
  HostError meaning;
  HostError whenWriting;
};

constexpr HostError notFound = HostError::notFound;
constexpr HostError accessDenied = HostError::accessDenied;
constexpr HostError other = HostError::other;

constexpr CodeMeaning windowsCodes[] = {
    {ERROR_FILE_NOT_FOUND, notFound, other},
    {ERROR_PATH_NOT_FOUND, notFound, other},
    {ERROR_INVALID_DRIVE, notFound, other},
    {ERROR_NO_MORE_FILES, notFound, other},
    {ERROR_BAD_NETPATH, notFound, other},
    {ERROR_BAD_NET_NAME, notFound, other},
    {ERROR_BAD_PATHNAME, notFound, other},
    {ERROR_FILENAME_EXCED_RANGE, notFound, other},
    {ERROR_ACCESS_DENIED, accessDenied, accessDenied},
    {ERROR_CURRENT_DIRECTORY, accessDenied, other},  // the directory cannot be removed
    {ERROR_LOCK_VIOLATION, accessDenied, accessDenied},
    {ERROR_NETWORK_ACCESS_DENIED, accessDenied, other},
    {ERROR_CANNOT_MAKE, accessDenied, other},
    {ERROR_FAIL_I24, accessDenied, other},
    {ERROR_DRIVE_LOCKED, accessDenied, other},
    {ERROR_SEEK_ON_DEVICE, accessDenied, other},
    {ERROR_NOT_LOCKED, accessDenied, other},
    {ERROR_LOCK_FAILED, accessDenied, other},
    {ERROR_HANDLE_DISK_FULL, other, HostError::noSpace},
    {ERROR_DISK_FULL, other, HostError::noSpace},
    {ERROR_FILE_TOO_LARGE, other, HostError::noSpace},  // the file may grow no further
    {ERROR_BROKEN_PIPE, HostError::pipeClosed, HostError::pipeClosed},
};

// The device and sharing codes, a range of their own, refuse access too,
// except to a write, which counts only the refusals listed above.
bool isDeviceOrSharingCode(DWORD code) {
  return code >= ERROR_WRITE_PROTECT && code <= ERROR_SHARING_BUFFER_EXCEEDED;
}

}  // namespace

HostError hostErrorForWindowsCode(uint32_t code, WindowsCall call) {
  for (const CodeMeaning& entry : windowsCodes) {
    if (entry.code == code)
      return call == WindowsCall::write ? entry.whenWriting : entry.meaning;
  }
  if (call == WindowsCall::other && isDeviceOrSharingCode(code))
    return HostError::accessDenied;
  return HostError::other;
}

Win32Host::Win32Host()
    : version_(GetVersion()), heap_(HeapCreate(noSerialisation, initialHeapSize, 0)) {
  takeOverHandles();
}

// A slot of the parent's block fills its slot of the table when it is
// marked open and holds a handle this process can use; every slot left
// empty gets the process's own standard handle.  Slots past the standard
// ones are not kept: nothing here reads or writes them, and a started
// program inherits them from the platform all the same.
void Win32Host::takeOverHandles() {
  static const DWORD which[standardDescriptorCount] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
                                                       STD_ERROR_HANDLE};
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  InheritedFiles inherited(startup.lpReserved2, startup.cbReserved2, sizeof(HANDLE));
  for (int32_t slot = 0; slot < standardDescriptorCount; ++slot) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (slot < inherited.count() && (inherited.flags(slot) & inheritedSlotOpen) != 0) {
      // A handle is an opaque number the parent wrote down; it is handed to
      // the platform, never followed.
      handle = reinterpret_cast<HANDLE>(  // NOLINT(performance-no-int-to-ptr)
          static_cast<uintptr_t>(inherited.handle(slot)));
      if (handle == nullptr || GetFileType(handle) == FILE_TYPE_UNKNOWN)
        handle = INVALID_HANDLE_VALUE;
    }
    if (handle == INVALID_HANDLE_VALUE)
      handle = GetStdHandle(which[slot]);
    handles_[slot] = handle;
  }
}

void* Win32Host::standardHandle(int descriptor) const {
  if (descriptor < 0 || descriptor >= standardDescriptorCount)
    return INVALID_HANDLE_VALUE;
  return handles_[descriptor];
}

const CommandConventions& Win32Host::commandConventions() { return windowsConventions; }

bool Win32Host::isCharacterDevice(int descriptor) {
  return GetFileType(standardHandle(descriptor)) == FILE_TYPE_CHAR;
}

bool Win32Host::isPipe(int descriptor) {
  return GetFileType(standardHandle(descriptor)) == FILE_TYPE_PIPE;
}

int32_t Win32Host::readBytes(int descriptor, char* buffer, int32_t count) {
  DWORD read = 0;
  if (ReadFile(standardHandle(descriptor), buffer, static_cast<DWORD>(count), &read, nullptr))
    return static_cast<int32_t>(read);
  // The writer of a pipe going away is the end of the input, not a fault.
  return hostErrorForWindowsCode(GetLastError()) == HostError::pipeClosed ? 0 : -1;
}

// Only a disk file has a read position to move back; the pointer of a
// pipe or a device means nothing.
bool Win32Host::giveBackInput(int descriptor, int32_t count) {
  HANDLE handle = standardHandle(descriptor);
  if (GetFileType(handle) != FILE_TYPE_DISK)
    return false;
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(count);
  return SetFilePointerEx(handle, back, nullptr, FILE_CURRENT) != FALSE;
}

WriteOutcome Win32Host::writeBytes(int descriptor, const char* bytes, int32_t count) {
  DWORD written = 0;
  if (!WriteFile(standardHandle(descriptor), bytes, static_cast<DWORD>(count), &written, nullptr))
    return {0, hostErrorForWindowsCode(GetLastError(), WindowsCall::write)};
  if (written == 0 && count > 0)
    return {0, HostError::noSpace};
  return {static_cast<int32_t>(written), HostError::none};
}

void* Win32Host::allocate(size_t size) {
  if (heap_ == nullptr)
    return nullptr;
  return HeapAlloc(heap_, 0, size > 0 ? size : 1);
}

void Win32Host::release(void* block) {
  if (heap_ != nullptr && block != nullptr)
    HeapFree(heap_, 0, block);
}

// The environment block stays as the platform handed it; only the list of
// pointers into it is built here.
const char* const* Win32Host::environmentStrings() {
  if (environment_ != nullptr)
    return environment_;
  const char* block = GetEnvironmentStrings();
  if (block == nullptr)
    return nullptr;
  size_t size = environmentBlockSize(block);
  environment_ =
      static_cast<const char**>(allocate(sizeof(char*) * environmentListRoom(block, size)));
  if (environment_ == nullptr)
    return nullptr;
  listEnvironment(block, size, environment_);
  stopIfHeapDamaged();
  return environment_;
}

const char* const* Win32Host::argumentStrings() {
  if (arguments_ != nullptr)
    return arguments_;
  const char* line = GetCommandLineA();
  if (line == nullptr)
    return nullptr;
  // The pointers, then the texts, in one block.
  size_t pointers = sizeof(char*) * splitArgumentRoom(line);
  size_t room = pointers + splitTextRoom(line);
  arguments_ = static_cast<char**>(allocate(room));
  if (arguments_ == nullptr)
    return nullptr;
  splitCommandLine(line, arguments_, reinterpret_cast<char*>(arguments_) + pointers);
  stopIfHeapDamaged();
  return arguments_;
}

// Before anything else runs: the exception frame, the platform's handle
// table size and the code page for double-byte scans.  No console control
// handler is installed, so Ctrl-C and Ctrl-Break keep their default action.
void Win32Host::prepareProcess() {
  SetUnhandledExceptionFilter(endWithExceptionCode);
  setHandleCount(handleTableRoom);
  codePage_ = GetACP();
}

HostError Win32Host::testPath(const char* path) {
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
    return HostError::none;
  return hostErrorForWindowsCode(GetLastError());
}

// The block through which a started program's run-time takes over this
// process's low-level files: the slots of the handle table in use, which
// are the three standard ones.
void* Win32Host::inheritedFilesBlock(unsigned short& size) {
  unsigned char flags[standardDescriptorCount];
  uint64_t handles[standardDescriptorCount];
  for (int32_t slot = 0; slot < standardDescriptorCount; ++slot) {
    HANDLE handle = standardHandle(slot);
    bool open = handle != nullptr && handle != INVALID_HANDLE_VALUE;
    DWORD type = open ? GetFileType(handle) : FILE_TYPE_UNKNOWN;
    unsigned char flag = 0;
    if (open) {
      flag = inheritedSlotOpen | inheritedSlotText;
      if (type == FILE_TYPE_CHAR)
        flag |= inheritedSlotDevice;
      else if (type == FILE_TYPE_PIPE)
        flag |= inheritedSlotPipe;
    }
    flags[slot] = flag;
    handles[slot] = reinterpret_cast<uintptr_t>(open ? handle : INVALID_HANDLE_VALUE);
  }
  size = static_cast<unsigned short>(inheritedFilesSize(standardDescriptorCount, sizeof(HANDLE)));
  auto* block = static_cast<unsigned char*>(allocate(size));
  if (block != nullptr)
    writeInheritedFiles(block, standardDescriptorCount, flags, handles, sizeof(HANDLE));
  return block;
}

ProgramOutcome Win32Host::startAndWait(const ProgramToStart& program) {
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  unsigned short blockSize = 0;
  void* block = inheritedFilesBlock(blockSize);
  if (block != nullptr) {
    startup.cbReserved2 = blockSize;
    startup.lpReserved2 = static_cast<LPBYTE>(block);
  }
  PROCESS_INFORMATION started;
  std::memset(&started, 0, sizeof started);
  // The child shares the console, the standard handles, the environment and
  // the current directory; the command line goes over exactly as joined.
  BOOL ok = CreateProcessA(program.path, const_cast<char*>(program.commandLine), nullptr, nullptr,
                           TRUE, 0, nullptr, nullptr, &startup, &started);
  DWORD error = ok ? 0 : GetLastError();
  release(block);
  if (!ok)
    return {false, 0, hostErrorForWindowsCode(error)};
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(started.hProcess, &exitCode);
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  return {true, static_cast<int32_t>(exitCode), HostError::none};
}

void Win32Host::endProcess(int32_t status) {
  stopIfHeapDamaged();
  ExitProcess(static_cast<UINT>(status));
}

bool Win32Host::heapIntact() {
  return heap_ == nullptr || HeapValidate(heap_, 0, nullptr) != FALSE;
}

// The default Windows builds (not the release builds, which are what
// ships) look the heap over once start-up has built its lists and when the
// process ends, since no sanitizer runs there: a block written past its
// end stops the run with a message of its own and a status no other end
// gives.
void Win32Host::stopIfHeapDamaged() {
#ifdef GREETING_CHECK_HEAP
  if (heapIntact())
    return;
  static const char message[] = "\r\ngreeting: the heap is damaged\r\n";
  DWORD written = 0;
  WriteFile(handles_[standardError], message, sizeof message - 1, &written, nullptr);
  ExitProcess(heapDamagedStatus);
#endif
}

bool Win32Host::isLeadByte(unsigned char byte) {
  return IsDBCSLeadByteEx(codePage_, byte) != FALSE;
}

void Win32Host::setHandleCount(int32_t count) { SetHandleCount(static_cast<UINT>(count)); }

Host& systemHost(char** /*arguments*/) {
  static Win32Host host;
  return host;
}
