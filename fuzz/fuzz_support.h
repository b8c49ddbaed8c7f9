// What the fuzz targets share: failing a run with a message, keeping the
// real standard descriptors under watch while the library runs, and the
// shape every error report on standard error must have.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Ends the run as a finding: writes the message to the original standard
// error and aborts, so libFuzzer keeps the input.
// `detail`, when given, is shown after the message (a path, a text).
[[noreturn]] void fuzzFailure(std::string_view what, std::string_view detail = {});

inline void fuzzRequire(bool condition, std::string_view what, std::string_view detail = {}) {
  if (!condition)
    fuzzFailure(what, detail);
}

// While an object exists, descriptors 1 and 2 of the fuzzing process point
// at a scratch file.  Everything the program writes goes through its host,
// which in a fuzz target is in memory, so the file must stay empty; a byte
// there means something wrote past the host.  Sanitizer reports keep going
// to the original standard error.
class WatchedDescriptors {
 public:
  WatchedDescriptors();
  ~WatchedDescriptors();
  WatchedDescriptors(const WatchedDescriptors&) = delete;
  WatchedDescriptors& operator=(const WatchedDescriptors&) = delete;

  // Restores the descriptors and fails the run if anything reached them.
  void requireNothingWritten();

 private:
  bool restored_ = false;
};

// One report found on standard error.
struct ParsedReport {
  int number;        // 6501 for F6501
  std::string kind;  // "READ", "WRITE", "CLOSE", or "" for the set-up kind
};

// Splits standard error into reports.  Fails the run unless it is nothing
// but well-formed reports: "\r\nrun-time error F", four digits, the kind's
// text with the unit "CON" (or none for the set-up kind), the message the
// number stands for, "\r\n".  Only numbers the console layer can raise are
// accepted.
std::vector<ParsedReport> requireWellFormedReports(std::string_view err);

// True when `err` is exactly one of the fatal start-up messages.
bool isFatalStartupMessage(std::string_view err);
