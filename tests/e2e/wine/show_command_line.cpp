// A stand-in for the command interpreter in the end-to-end tests: it writes
// the full name of its own program file and the command line exactly as it
// received it, each on a line of its own, and ends with status 0.
#include <windows.h>

#include <cstring>

namespace {

void writeLine(HANDLE output, const char* label, const char* text) {
  DWORD written = 0;
  WriteFile(output, label, static_cast<DWORD>(std::strlen(label)), &written, nullptr);
  WriteFile(output, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  WriteFile(output, "\r\n", 2, &written, nullptr);
}

}  // namespace

int main() {
  char file[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, file, MAX_PATH);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  writeLine(output, "file: ", file);
  writeLine(output, "line: ", GetCommandLineA());
  return 0;
}
