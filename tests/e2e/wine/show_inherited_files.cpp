// A stand-in for the command interpreter that shows the inherited-files
// block it received: the size of the reserved block, the count, and for
// each slot its flag byte and whether its handle is this program's own
// standard handle of that slot (or, for a slot not marked open, that it is
// not open: its handle means nothing).  Ends with status 0.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

HANDLE output;
// The flag bit of a slot that holds an open file.
constexpr unsigned char openSlot = 0x01;

void writeText(const char* text) {
  DWORD written = 0;
  WriteFile(output, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

}  // namespace

int main() {
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  char line[160];
  std::snprintf(line, sizeof line, "size: %u\r\n", static_cast<unsigned>(startup.cbReserved2));
  writeText(line);
  const unsigned char* block = startup.lpReserved2;
  size_t size = startup.cbReserved2;
  if (block == nullptr || size < sizeof(int)) {
    writeText("no block\r\n");
    return 0;
  }
  int count = 0;
  std::memcpy(&count, block, sizeof count);
  std::snprintf(line, sizeof line, "count: %d\r\n", count);
  writeText(line);
  if (count < 0 || static_cast<size_t>(count) > (size - sizeof count) / (1 + sizeof(HANDLE))) {
    writeText("too short for its count\r\n");
    return 0;
  }
  static const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  const unsigned char* handles = block + sizeof count + count;
  for (int slot = 0; slot < count; ++slot) {
    HANDLE handle;
    std::memcpy(&handle, handles + slot * sizeof(HANDLE), sizeof handle);
    HANDLE own = slot < 3 ? GetStdHandle(which[slot]) : INVALID_HANDLE_VALUE;
    unsigned char flags = block[sizeof count + slot];
    if ((flags & openSlot) == 0)
      std::snprintf(line, sizeof line, "slot %d: flags %02x, not open\r\n", slot, flags);
    else if (handle == own)
      std::snprintf(line, sizeof line, "slot %d: flags %02x, its own standard handle\r\n", slot,
                    block[sizeof count + slot]);
    else
      std::snprintf(line, sizeof line, "slot %d: flags %02x, handle %p, own %p\r\n", slot,
                    block[sizeof count + slot], handle, own);
    writeText(line);
  }
  return 0;
}
