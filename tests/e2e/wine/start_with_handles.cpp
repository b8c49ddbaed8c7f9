// A parent of greeting.exe that hands it standard files the shell cannot:
//
//   start_with_handles read-only FILE PROGRAM
//       standard output is FILE opened for reading only;
//   start_with_handles block FILE PROGRAM
//       an inherited-files block whose slot 1 is FILE, opened for writing,
//       while the standard output handle stays this program's own (named
//       as a standard handle: left out, wine's process creation would take
//       the standard handles from the block itself);
//   start_with_handles short-block FILE PROGRAM
//       the same block, cut off in the middle of slot 1's handle.  (The C
//       run-time's own start-up, which runs before the program's, takes
//       over every whole slot that fits and makes those the standard
//       handles; a block one byte short would still hand over slot 1.)
//   start_with_handles closed-slot FILE PROGRAM
//       the whole block, with slot 1's flags saying it is not open.
//
// Standard input and standard error are this program's own.  Waits for
// PROGRAM and ends with its status (or 99 when something here failed).
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int setupFailed = 99;

HANDLE openInheritable(const char* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(
        stderr, "usage: start_with_handles read-only|block|short-block|closed-slot FILE PROGRAM\n");
    return setupFailed;
  }
  const char* mode = argv[1];
  bool readOnly = std::strcmp(mode, "read-only") == 0;
  bool shortBlock = std::strcmp(mode, "short-block") == 0;
  bool closedSlot = std::strcmp(mode, "closed-slot") == 0;
  if (!readOnly && !shortBlock && !closedSlot && std::strcmp(mode, "block") != 0) {
    std::fprintf(stderr, "unknown mode %s\n", mode);
    return setupFailed;
  }
  HANDLE file = readOnly ? openInheritable(argv[2], GENERIC_READ, OPEN_EXISTING)
                         : openInheritable(argv[2], GENERIC_WRITE, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s: error %lu\n", argv[2], GetLastError());
    return setupFailed;
  }

  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  HANDLE standard[3] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                        GetStdHandle(STD_ERROR_HANDLE)};
  unsigned char block[sizeof(int) + 3 * (1 + sizeof(HANDLE))];
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = standard[0];
  startup.hStdOutput = readOnly ? file : standard[1];
  startup.hStdError = standard[2];
  if (!readOnly) {
    int count = 3;
    std::memcpy(block, &count, sizeof count);
    HANDLE slots[3] = {standard[0], file, standard[2]};
    for (int slot = 0; slot < 3; ++slot) {
      block[sizeof count + slot] = 0x81;  // open, text mode, a file
      if (closedSlot && slot == 1)
        block[sizeof count + slot] = 0x00;  // the same handle, marked not open
      std::memcpy(block + sizeof count + 3 + slot * sizeof(HANDLE), &slots[slot], sizeof(HANDLE));
    }
    size_t cutOff = sizeof count + 3 + sizeof(HANDLE) + sizeof(HANDLE) / 2;
    startup.cbReserved2 = static_cast<WORD>(shortBlock ? cutOff : sizeof block);
    startup.lpReserved2 = block;
  }

  char commandLine[MAX_PATH + 3];
  std::snprintf(commandLine, sizeof commandLine, "\"%s\"", argv[3]);
  PROCESS_INFORMATION started;
  std::memset(&started, 0, sizeof started);
  if (!CreateProcessA(argv[3], commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &started)) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", argv[3], GetLastError());
    return setupFailed;
  }
  CloseHandle(file);
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = setupFailed;
  GetExitCodeProcess(started.hProcess, &status);
  return static_cast<int>(status);
}
