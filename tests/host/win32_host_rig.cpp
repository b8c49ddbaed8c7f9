// The host contract's rig for the Win32 host: anonymous pipes with a
// thread at the other end, files, NUL, the console, a device with no room
// (wine's view of /dev/full), and standard handles swapped in before the
// host takes them over, as a parent hands them down.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host_contract.h"
#include "host/host_win32.h"

namespace {

// A thread running `work`; joined by join().
class Peer {
 public:
  // The work is stored before the thread exists, because the thread reads it at once. The thread
  // keeps a pointer to this object, which must stay in place until join(); a second start before
  // that would overwrite the handle.
  void start(std::function<void()> work) {
    work_ = std::move(work);
    thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
  }
  // Does nothing when no thread was started, so finish can call it for every endpoint, and a
  // second call is harmless.
  void join() {
    if (thread_ == nullptr)
      return;
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }

 private:
  // CreateThread takes a plain function with this calling convention, so the object travels as the
  // parameter.
  static DWORD WINAPI run(void* peer) {
    static_cast<Peer*>(peer)->work_();
    return 0;
  }
  std::function<void()> work_;
  HANDLE thread_ = nullptr;
};

// Loops because a write may take only part of the bytes. A write that succeeds with 0 bytes counts
// as a failure too, or the loop would never end. Empty input writes nothing.
void writeAll(HANDLE handle, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n,
                   nullptr) ||
        n == 0) {
      ADD_FAILURE() << "the rig's own write failed";
      return;
    }
    done += n;
  }
}

class Win32Rig : public HostRig {
 public:
  Win32Rig() {
    char temporary[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temporary);
    // The temporary path already ends in a backslash, so none is added. The process id keeps test
    // programs running side by side out of each other's directory.
    directory_ =
        std::string(temporary) + "greeting-contract-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(directory_.c_str(), nullptr);
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    system_ = system;
  }

  ~Win32Rig() override {
    // Files first: RemoveDirectoryA removes only an empty directory.
    for (const std::string& file : files_)
      DeleteFileA(file.c_str());
    RemoveDirectoryA(directory_.c_str());
  }

  // Gives the reason a row cannot be run here, or null when it can. What depends on the check or
  // on an interruption is settled first, then the endpoint decides.
  const char* lacks(const Situation& situation, Check check) override {
    if (check == Check::signalledProgram)
      return "no signal ends a program here";
    if (situation.interrupted)
      return "no signal interrupts a call here";
    switch (situation.endpoint) {
      case Endpoint::nonBlockingPipe:
      case Endpoint::fullNonBlockingPipe:
        return "a pipe in no-wait mode is not waited for here (a full one takes nothing: rows of "
               "their own)";
      case Endpoint::socket:
        return "no socket among the standard handles here";
      case Endpoint::nullDevice:
        // Only the question of its kind is turned down; reading from NUL still runs for this
        // endpoint.
        return check == Check::deviceKinds ? "NUL is a character device here, as the console is"
                                           : nullptr;
      case Endpoint::terminal:
        return consoleLacks(situation.terminal, check);
      case Endpoint::fileAtSizeLimit:
        return "no file-size limit to set here (under wine a Linux one makes a write fail with "
               "ERROR_GEN_FAILURE, not ERROR_FILE_TOO_LARGE; the code table test has that one)";
      case Endpoint::fullDevice: {
        // Only an attempt to open it tells whether the device is there. This handle is closed
        // again, and prepareWriting opens one of its own.
        HANDLE full = openFullDevice();
        if (full == INVALID_HANDLE_VALUE)
          return "no device without room (wine's Z:\\dev\\full) on this system";
        CloseHandle(full);
        return nullptr;
      }
      default:
        return nullptr;
    }
  }

  // Builds the endpoint, makes a new host that finds it as its standard input or output, and
  // returns that descriptor. A closed endpoint is a null handle. Each call needs its finish before
  // the next, which would otherwise overwrite the handles.
  int prepare(const Situation& situation, bool forWriting) override {
    received_.clear();
    HANDLE ours = forWriting ? prepareWriting(situation) : prepareReading(situation);
    ours_ = ours;
    // The host takes its standard handles over when it is made, as at the
    // start of a process; the test's own are back in place right after.
    DWORD which = forWriting ? STD_OUTPUT_HANDLE : STD_INPUT_HANDLE;
    // Saved and put back around the constructor alone, so the test program's own output does not
    // go into the endpoint under test.
    HANDLE saved = GetStdHandle(which);
    SetStdHandle(which, ours);
    host_ = std::make_unique<Win32Host>();
    SetStdHandle(which, saved);
    return forWriting ? standardOutput : standardInput;
  }

  Host& host() override { return *host_; }

  void finish() override {
    // This side goes before the join: a peer that drains a pipe stops only when the write end is
    // closed, so joining first would wait for ever.
    closeHandle(ours_);
    peer_.join();
    // Closed after the join because the peer uses this handle. A writing peer has already closed
    // it and set it to null, and then nothing happens here.
    closeHandle(other_);
  }

  std::string received() override { return received_; }

  bool singleByteCodePage() override {
    CPINFO info{};
    // True for a code page such as 1252, where a character takes 1 byte, and false for 932, where
    // it can take 2. A failed query counts as false.
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
  }

  std::string pathAt(Place place) override {
    switch (place) {
      case Place::existingDirectory:
        return directory_;
      case Place::missingFile:
        return directory_ + "\\missing";
      case Place::underMissingDirectory:
        return directory_ + "\\missing\\x";
      case Place::underAFile:
        // Makes a real empty file and names something below it, for example file0\x, so the path
        // fails because its parent is no directory.
        return fileHolding("") + "\\x";
    }
    return "";
  }

  // The result points into this rig's strings and array, so it holds only until the next call that
  // sets them. For status 3 the command line is "cmd.exe /c exit 3"; the argument array carries
  // just the name.
  ProgramToStart programEndingWith(int32_t status) override {
    interpreter_ = system_ + "\\cmd.exe";
    line_ = "cmd.exe /c exit " + std::to_string(status);
    arguments_[0] = "cmd.exe";
    arguments_[1] = nullptr;
    return {interpreter_.c_str(), arguments_, line_.c_str()};
  }

  ProgramToStart missingProgram() override {
    // The directory exists and only the file is missing, so the start fails on the program itself.
    interpreter_ = system_ + "\\no-such-program.exe";
    line_ = "no-such-program.exe";
    arguments_[0] = "no-such-program.exe";
    arguments_[1] = nullptr;
    return {interpreter_.c_str(), arguments_, line_.c_str()};
  }

 private:
  // Only the console's ordinary mode is to be had: Enter arrives as CR LF,
  // and typing at it is left to the console scripts run under wine.
  static const char* consoleLacks(const TerminalSettings& settings, Check check) {
    // The order matters for the reason given: reads and writes are turned away before the mode is
    // looked at, so only the device kind check gets as far as opening the console.
    if (settings.noMinimum)
      return "a console read waits for a key in every mode the console has";
    if (check == Check::write)
      return "what the console shows is read by tests/e2e/wine/console_test.sh";
    if (check != Check::deviceKinds)
      return "keys are typed at the console by tests/e2e/wine/console_test.sh";
    if (!settings.crToLf || settings.ignoreCr || !settings.lineMode)
      return "the console has no such mode: its Enter is CR LF";
    HANDLE console = openConsole();
    if (console == INVALID_HANDLE_VALUE)
      return "no console to open here";
    CloseHandle(console);
    return nullptr;
  }

  static HANDLE openConsole() {
    // CONIN$ names the console's input even when the standard input is redirected, as it often is
    // in a test run.
    return CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  }

  static HANDLE openFullDevice() {
    return CreateFileA("Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  }

  // Takes the handle by reference and sets it to null, so closing the same member twice, by the
  // peer and then by finish, closes it once.
  static void closeHandle(HANDLE& handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
      CloseHandle(handle);
    handle = nullptr;
  }

  std::string fileHolding(const std::string& bytes) {
    // The count of files so far makes the name unique: file0, file1 and so on. The path is
    // recorded below for the destructor to delete.
    std::string path = directory_ + "\\file" + std::to_string(files_.size());
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    writeAll(file, bytes);
    // Closed before the path is returned: the file was opened with no sharing, so openFile would
    // be refused while this handle is open.
    CloseHandle(file);
    files_.push_back(path);
    return path;
  }

  HANDLE openFile(const std::string& path, DWORD access) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  }

  HANDLE prepareReading(const Situation& situation) {
    switch (situation.endpoint) {
      case Endpoint::pipe: {
        HANDLE read = nullptr, write = nullptr;
        CreatePipe(&read, &write, nullptr, 0);
        other_ = write;
        // The thread gets copies, since it may still be running after prepare has returned and the
        // row it was given is gone.
        std::string input = situation.input;
        bool late = situation.late;
        peer_.start([this, input, late] {
          if (late)
            Sleep(lateMilliseconds);
          writeAll(other_, input);
          // The close is what the reading host sees as the end of input; without it a read after
          // the last byte would wait.
          closeHandle(other_);
        });
        return read;
      }
      case Endpoint::regularFile:
        return openFile(fileHolding(situation.input), GENERIC_READ);
      case Endpoint::nullDevice:
      case Endpoint::nullCharacterDevice:
        return openFile("NUL", GENERIC_READ | GENERIC_WRITE);
      case Endpoint::terminal:
        return openConsole();
      case Endpoint::writeOnly:
        return openFile(fileHolding(""), GENERIC_WRITE);
      default:
        return nullptr;  // closed
    }
  }

  HANDLE prepareWriting(const Situation& situation) {
    HANDLE read = nullptr, write = nullptr;
    switch (situation.endpoint) {
      case Endpoint::pipe:
      case Endpoint::fullPipe: {
        // A small pipe drained late fills up during the write.
        CreatePipe(&read, &write, nullptr, 4096);
        // Set before the peer starts, because its thread reads from this member.
        other_ = read;
        bool late = situation.endpoint == Endpoint::fullPipe;
        peer_.start([this, late] {
          if (late)
            Sleep(lateMilliseconds);
          char buffer[4096];
          DWORD n = 0;
          // Once the write end is closed and the pipe is empty, ReadFile fails and the loop ends.
          // Until then it waits for more, so `received_` is complete only after finish has joined
          // the thread.
          while (ReadFile(other_, buffer, sizeof buffer, &n, nullptr) && n > 0)
            received_.append(buffer, n);
        });
        return write;
      }
      case Endpoint::pipeWithoutReader:
        CreatePipe(&read, &write, nullptr, 0);
        // With the only read end gone, a write fails at once instead of waiting for room.
        CloseHandle(read);
        return write;
      case Endpoint::pipeTakingNothing:
        return fullNoWaitPipe();
      case Endpoint::fullDevice:
        return openFullDevice();
      case Endpoint::readOnly:
        return openFile(fileHolding(""), GENERIC_READ);
      default:
        return nullptr;  // closed
    }
  }

  // A named pipe in no-wait mode, filled a byte at a time until a write
  // succeeds without moving anything; nobody reads it.
  HANDLE fullNoWaitPipe() {
    std::string name = "\\\\.\\pipe\\greeting-contract-" + std::to_string(GetCurrentProcessId());
    // The inbound end belongs to the rig and is kept in `other_` until finish: closing it earlier
    // would turn a write that takes nothing into one that fails.
    other_ =
        CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND,
                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_NOWAIT, 1, 0, 64, 0, nullptr);
    HANDLE write = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The mode belongs to each end of the pipe. The client's end opens in wait mode, so it has to
    // be switched as well, or the filling below would block.
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    if (other_ == INVALID_HANDLE_VALUE || write == INVALID_HANDLE_VALUE ||
        !SetNamedPipeHandleState(write, &mode, nullptr, nullptr)) {
      ADD_FAILURE() << "no full no-wait pipe: error " << GetLastError();
      return write;
    }
    DWORD moved = 1;
    // Goes on while each write moves its one byte. A full pipe gives success with 0 moved, which
    // ends the loop; a failed write also leaves 0. The bound of 1048576 writes stops a pipe that
    // never fills.
    for (int i = 0; moved == 1 && i < (1 << 20); ++i) {
      if (!WriteFile(write, "x", 1, &moved, nullptr))
        ADD_FAILURE() << "the rig's own write failed: error " << GetLastError();
    }
    return write;
  }

  std::unique_ptr<Win32Host> host_;
  std::string directory_, system_;
  std::vector<std::string> files_;
  HANDLE ours_ = nullptr;
  HANDLE other_ = nullptr;
  Peer peer_;
  std::string received_;
  std::string interpreter_, line_;
  const char* arguments_[2] = {nullptr, nullptr};
};

}  // namespace

std::unique_ptr<HostRig> makeWin32Rig() { return std::make_unique<Win32Rig>(); }

#endif  // _WIN32
