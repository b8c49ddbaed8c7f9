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
//       the whole block, with slot 1's flags saying it is not open;
//   start_with_handles text-only-slot FILE PROGRAM
//       the same with slot 1's flags the text mark alone, without the open
//       one;
//   start_with_handles no-handle-slot FILE PROGRAM
//       slot 1 marked open, but its handle a value that is no handle of
//       the child (FILE is opened, not handed over);
//   start_with_handles wide-block FILE PROGRAM
//       a block of 40 slots, more than a handle table's first 32, whose
//       slot 1 is FILE and whose slots past the standard ones are closed;
//   start_with_handles null-error FILE PROGRAM
//       no block, and the standard handles named with a NULL standard
//       error, as a parent that has none hands them over (FILE is opened,
//       not handed over).
//
// Standard input and standard error are this program's own.  Waits for
// PROGRAM and ends with its status (or 99 when something here failed).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int setupFailed = 99;

HANDLE openInheritable(const char* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A value no process is handed as a handle: far past any table wine keeps,
// and a multiple of 4 as handles are.
HANDLE noHandle() { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x00fffff0)); }

// The block: a 32-bit count, a flag byte per slot, then a handle per slot.
std::vector<unsigned char> blockOf(const std::vector<unsigned char>& flags,
                                   const std::vector<HANDLE>& handles) {
  int count = static_cast<int>(flags.size());
  std::vector<unsigned char> block(sizeof count + flags.size() * (1 + sizeof(HANDLE)));
  std::memcpy(block.data(), &count, sizeof count);
  std::memcpy(block.data() + sizeof count, flags.data(), flags.size());
  for (size_t slot = 0; slot < handles.size(); ++slot)
    std::memcpy(block.data() + sizeof count + flags.size() + slot * sizeof(HANDLE), &handles[slot],
                sizeof(HANDLE));
  return block;
}

}  // namespace

int main(int argc, char** argv) {
  const char* const modes[] = {"read-only",      "block",          "short-block", "closed-slot",
                               "text-only-slot", "no-handle-slot", "wide-block",  "null-error"};
  const char* mode = argc == 4 ? argv[1] : "";
  bool known = false;
  for (const char* m : modes)
    known = known || std::strcmp(mode, m) == 0;
  if (!known) {
    std::fprintf(stderr, "usage: start_with_handles MODE FILE PROGRAM (unknown mode %s)\n", mode);
    return setupFailed;
  }
  auto is = [mode](const char* m) { return std::strcmp(mode, m) == 0; };
  bool readOnly = is("read-only");
  HANDLE file = readOnly ? openInheritable(argv[2], GENERIC_READ, OPEN_EXISTING)
                         : openInheritable(argv[2], GENERIC_WRITE, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s: error %lu\n", argv[2], GetLastError());
    return setupFailed;
  }
  if (GetFileType(noHandle()) != FILE_TYPE_UNKNOWN) {
    std::fprintf(stderr, "the value chosen as no handle is one here\n");
    return setupFailed;
  }

  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  HANDLE standard[3] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                        GetStdHandle(STD_ERROR_HANDLE)};
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = standard[0];
  startup.hStdOutput = readOnly ? file : standard[1];
  startup.hStdError = is("null-error") ? nullptr : standard[2];
  std::vector<unsigned char> block;
  if (!readOnly && !is("null-error")) {
    // Open, text mode, a file; slot 1 as the mode says.
    std::vector<unsigned char> flags = {0x81, 0x81, 0x81};
    std::vector<HANDLE> handles = {standard[0], file, standard[2]};
    if (is("closed-slot"))
      flags[1] = 0x00;
    if (is("text-only-slot"))
      flags[1] = 0x80;
    if (is("no-handle-slot"))
      handles[1] = noHandle();
    if (is("wide-block")) {
      flags.resize(40, 0x00);
      handles.resize(40, INVALID_HANDLE_VALUE);
    }
    block = blockOf(flags, handles);
    size_t cutOff = sizeof(int) + 3 + sizeof(HANDLE) + sizeof(HANDLE) / 2;
    startup.cbReserved2 = static_cast<WORD>(is("short-block") ? cutOff : block.size());
    startup.lpReserved2 = block.data();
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
