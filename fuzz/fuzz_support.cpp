// Shared checks of the fuzz targets.
#include "fuzz_support.h"

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

// The standard error the fuzzer started with, and the scratch file that
// stands in for descriptors 1 and 2 while the library runs.
struct Descriptors {
  // Each field stays -1 until its descriptor is open, so one test for a negative value in the
  // set-up catches a failed dup or mkstemp.
  int originalOut = -1;
  int originalErr = -1;
  int sink = -1;
};

// Opened once, on the first call, and kept for the life of the process. That call must come while
// 1 and 2 still point at their original targets, because dup records whatever they refer to then;
// the constructor of WatchedDescriptors therefore asks for this before it redirects anything.
Descriptors& descriptors() {
  static Descriptors d = [] {
    Descriptors made;
    made.originalOut = dup(1);
    made.originalErr = dup(2);
    // mkstemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char path[] = "/tmp/greeting-fuzz-sink-XXXXXX";
    made.sink = mkstemp(path);
    // A plain abort, since fuzzFailure would call descriptors() again while its static is still
    // being initialized.
    if (made.originalOut < 0 || made.originalErr < 0 || made.sink < 0)
      abort();
    // The open descriptor keeps the nameless file alive, and nothing is left on disk when a run
    // aborts.
    unlink(path);
    // A finding inside the watched stretch must still be readable.
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(made.originalErr)));
    return made;
  }();
  return d;
}

// write may take only part of the bytes, so the loop goes on with the remainder. An error or a
// zero result ends it, as it might otherwise never finish.
void writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(descriptor, bytes.data(), bytes.size());
    if (n <= 0)
      return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The messages of the numbers the console layer raises.
struct KnownReport {
  int number;
  const char* text;
};

const KnownReport knownReports[] = {
    {6100, "INTEGER overflow on input"},
    {6101, "invalid INTEGER"},
    {6200, "formatted I/O not consistent with OPEN options"},
    {6302, "multiple radix specifiers"},
    {6303, "illegal radix specifier"},
    {6314, "illegal unit number"},
    {6405, "external I/O illegal beyond end of file"},
    {6407, "terminal buffer overflow"},
    {6421, "file read-only or locked against writing"},
    {6422, "no space left on device"},
    {6500, "file not open for reading or file locked"},
    {6501, "end of file encountered"},
    {6502, "positive integer expected in repeat field"},
    {6503, "multiple repeat field"},
    {6504, "invalid number in input"},
    {6700, "heap space limit exceeded"},
    {6800, "SIZE specifier only allowed with ADVANCE = NO"},
    {6999, "illegal 'advance' value"},
};

const char* knownText(int number) {
  for (const KnownReport& report : knownReports) {
    if (report.number == number)
      return report.text;
  }
  return nullptr;
}

// Drops `expected` from the front of `rest`, or leaves `rest` as it was when the text differs.
// substr shortens its length to what is there, so a `rest` that is too short just compares
// unequal.
bool consume(std::string_view& rest, std::string_view expected) {
  if (rest.substr(0, expected.size()) != expected)
    return false;
  rest.remove_prefix(expected.size());
  return true;
}

// Takes one report off the front of `rest`, leaving it at the start of the next. "\r\nrun-time
// error F6501: READ(CON)\r\n- end of file encountered\r\n" gives number 6501 and kind "READ".
ParsedReport parseOneReport(std::string_view& rest) {
  fuzzRequire(consume(rest, "\r\nrun-time error F"), "a report does not start with its heading");
  fuzzRequire(rest.size() >= 4, "a report is cut short in its number");
  int number = 0;
  for (int i = 0; i < 4; ++i) {
    fuzzRequire(rest[i] >= '0' && rest[i] <= '9', "a report number is not four digits");
    number = number * 10 + (rest[i] - '0');
  }
  rest.remove_prefix(4);
  const char* text = knownText(number);
  fuzzRequire(text != nullptr, "a report carries a number the layer never raises");

  ParsedReport report{number, ""};
  if (rest.substr(0, 2) == ": ") {
    rest.remove_prefix(2);
    // The search covers all remaining text, so it may find a parenthesis much further on; the
    // comparison with the three kinds then rejects the overlong piece.
    size_t open = rest.find('(');
    fuzzRequire(open != std::string_view::npos, "a report's kind has no unit part");
    report.kind = std::string(rest.substr(0, open));
    fuzzRequire(report.kind == "READ" || report.kind == "WRITE" || report.kind == "CLOSE",
                "a report names a statement kind the dialog never runs");
    rest.remove_prefix(open);
    fuzzRequire(consume(rest, "(CON)\r\n- "), "a report's unit part is not (CON)");
  } else {
    fuzzRequire(consume(rest, "\r\n- "), "a set-up report lacks its line break and dash");
  }
  // This matches only the start of the message; the CR LF required next rules out extra text after
  // it.
  fuzzRequire(consume(rest, text), "a report's message does not belong to its number");
  fuzzRequire(consume(rest, "\r\n"), "a report does not end with CR LF");
  return report;
}

}  // namespace

void fuzzFailure(std::string_view what, std::string_view detail) {
  // libFuzzer's own lines about the finding go to descriptor 2.
  dup2(descriptors().originalOut, 1);
  dup2(descriptors().originalErr, 2);
  int err = descriptors().originalErr;
  writeAll(err, "\nfuzz check failed: ");
  writeAll(err, what);
  if (!detail.empty()) {
    writeAll(err, ": [");
    writeAll(err, detail);
    writeAll(err, "]");
  }
  writeAll(err, "\n");
  abort();
}

WatchedDescriptors::WatchedDescriptors() {
  Descriptors& d = descriptors();
  if (dup2(d.sink, 1) < 0 || dup2(d.sink, 2) < 0)
    abort();
}

WatchedDescriptors::~WatchedDescriptors() {
  if (!restored_)
    requireNothingWritten();
}

void WatchedDescriptors::requireNothingWritten() {
  Descriptors& d = descriptors();
  // Set before the checks, so the destructor does not repeat them after an explicit call.
  restored_ = true;
  dup2(d.originalOut, 1);
  dup2(d.originalErr, 2);
  struct stat status;
  fuzzRequire(fstat(d.sink, &status) == 0, "the scratch file of the standard descriptors is gone");
  fuzzRequire(status.st_size == 0, "bytes reached a real standard descriptor, past the host");
}

std::vector<ParsedReport> requireWellFormedReports(std::string_view err) {
  std::vector<ParsedReport> reports;
  // Every successful parse removes at least a heading, so the loop ends; empty input gives an
  // empty list.
  while (!err.empty())
    reports.push_back(parseOneReport(err));
  return reports;
}

bool isFatalStartupMessage(std::string_view err) {
  static const char* const messages[] = {
      "R6008\r\n- not enough space for arguments\r\n",
      "R6009\r\n- not enough space for environment\r\n",
      "R6024\r\n- not enough space for _onexit/atexit table\r\n",
      "R6026\r\n- not enough space for stdio initialization\r\n",
      "R6027\r\n- not enough space for lowio initialization\r\n",
  };
  std::string_view heading = "\r\nruntime error ";
  if (err.substr(0, heading.size()) != heading)
    return false;
  err.remove_prefix(heading.size());
  for (const char* message : messages) {
    // Compares all that follows the heading, so a second message or trailing bytes make the answer
    // false.
    if (err == message)
      return true;
  }
  return false;
}
