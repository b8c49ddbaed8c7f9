// Fuzz target: the whole greeting dialog, start-up to termination, on
// arbitrary standard-input bytes, with one console unit (a terminal) or two
// (redirected), short writes, a failing read, a failing allocation, a full
// or refusing standard output, and the command interpreter faked.
//
// Checked on every run: nothing reaches the real descriptors (all output
// goes through the host's write); the exit status is 0 or 1, or 255 after a
// fatal start-up message; standard error holds nothing but well-formed
// reports; a finished dialog's greeting line closes with ")" in column 50;
// whatever is started is the interpreter with its switch and one argument
// of at most 128 bytes, without CR or LF or trailing blanks, taken from the
// input; and no block of the host heap is left at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_support.h"
#include "host/fake_host.h"

namespace {

const char* const interpreterPath = "/opt/interp/sh";
constexpr int32_t writeSizes[] = {1 << 30, 1, 2, 3, 7, 64};
constexpr size_t longestReply = 128;

struct Setup {
  bool terminal;
  int32_t maxBytesPerWrite;
  bool comspecSet;
  bool interpreterExists;
  int failingRead;
  int32_t failingAllocation;  // 0: none
  int writeFailure;           // 0: none, 1: device full, 2: refused, 3: other
};

Setup readSetup(FuzzInput& input) {
  uint8_t a = input.take();
  uint8_t b = input.take();
  Setup setup{};
  setup.terminal = (a & 1) != 0;
  setup.maxBytesPerWrite = writeSizes[(a >> 1) % 6];
  setup.comspecSet = (a & 0x10) != 0;
  setup.interpreterExists = (a & 0x20) != 0;
  setup.writeFailure = (a >> 6) & 3;
  // Most runs keep reads and memory sound so that the dialog gets far.
  setup.failingRead = (b & 0x0F) < 12 ? 0 : (b & 0x0F) - 11;
  setup.failingAllocation = (b >> 4) < 10 ? 0 : (b >> 4) - 9;
  return setup;
}

void prepareHost(FakeHost& host, const Setup& setup, const std::string& bytes) {
  if (setup.terminal)
    host.useTerminal();
  host.maxBytesPerWrite = setup.maxBytesPerWrite;
  if (setup.comspecSet)
    host.setEnvironment({std::string("COMSPEC=") + interpreterPath, "PATH=/usr/bin:/bin"});
  if (setup.interpreterExists)
    host.setPathExists(interpreterPath);
  host.setPathExists("/bin/sh");
  static const HostError writeErrors[] = {HostError::none, HostError::noSpace,
                                          HostError::accessDenied, HostError::other};
  if (setup.writeFailure != 0)
    host.failWrites(standardOutput, writeErrors[setup.writeFailure]);
  if (setup.failingAllocation != 0)
    host.failAllocation(setup.failingAllocation);
  queueInput(host, bytes, setup.terminal, 0, setup.failingRead);
}

// The one line of standard output that starts with "Merhaba ".
void requireGreetingLayout(const std::string& out) {
  size_t at = out.find("\r\nMerhaba ");
  fuzzRequire(at != std::string::npos, "a finished dialog wrote no greeting line");
  size_t end = out.find("\r\n", at + 2);
  fuzzRequire(end != std::string::npos, "the greeting line is not followed by another record");
  fuzzRequire(end - (at + 2) == 50 && out[end - 1] == ')',
              "the greeting line does not close with \")\" in column 50");
}

void requireStartedAsCommand(const FakeHost& host, const Setup& setup, const std::string& input) {
  fuzzRequire(host.started.size() <= 1, "the pause started more than one program");
  if (host.started.empty())
    return;
  const StartedProgram& program = host.started[0];
  bool viaComspec = setup.comspecSet && setup.interpreterExists;
  std::string interpreter = viaComspec ? interpreterPath : "/bin/sh";
  fuzzRequire(program.path == interpreter, "the started program is not the interpreter");
  fuzzRequire(program.arguments.size() == 3, "the interpreter did not get exactly three arguments");
  fuzzRequire(program.arguments[0] == interpreter && program.arguments[1] == "-c",
              "the interpreter's name or switch is wrong");
  const std::string& reply = program.arguments[2];
  fuzzRequire(reply.size() <= longestReply, "the command is over 128 bytes");
  fuzzRequire(reply.find_first_of("\r\n") == std::string::npos, "the command holds CR or LF");
  // The command is handed on as a zero-terminated text, so a zero byte
  // typed in the reply ends it there, after the trimming.
  if (input.find('\0') == std::string::npos) {
    fuzzRequire(!reply.empty(), "an empty command was run");
    fuzzRequire(reply.back() != ' ' && reply.back() != '\t', "the command keeps trailing blanks");
  }
  fuzzRequire(input.find(reply) != std::string::npos, "the command is not a piece of the input");
  fuzzRequire(program.commandLine == interpreter + " -c " + reply,
              "the command line is not the arguments joined by blanks");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  Setup setup = readSetup(input);
  std::string bytes = input.rest();

  FakeHost host;
  prepareHost(host, setup, bytes);
  int32_t status;
  {
    WatchedDescriptors watched;
    status = runGreeting(host);
    watched.requireNothingWritten();
  }

  fuzzRequire(host.liveAllocations() == 0, "a block of the host heap was not given back");
  if (status == 255) {
    fuzzRequire(isFatalStartupMessage(host.err), "status 255 without a fatal start-up message");
    fuzzRequire(host.out.empty() && host.started.empty(), "a failed start-up ran the dialog");
    return 0;
  }
  fuzzRequire(status == 0 || status == 1, "the run ended with a status other than 0, 1 or 255");
  std::vector<ParsedReport> reports = requireWellFormedReports(host.err);
  // A report while the exit handler ends the console line (kind CLOSE)
  // leaves the status as it was; every other report ends the run with 1.
  size_t closing = 0;
  for (const ParsedReport& report : reports)
    closing += report.kind == "CLOSE" ? 1 : 0;
  size_t ending = reports.size() - closing;
  fuzzRequire(ending == (status == 1 ? 1u : 0u), "the reports do not match the exit status");
  fuzzRequire(closing <= 1, "the exit handler reported more than once");
  if (ending == 1)
    fuzzRequire(reports[0].kind != "CLOSE", "a closing report came before the one that ended the run");
  if (status == 0 && setup.writeFailure == 0)
    requireGreetingLayout(host.out);
  requireStartedAsCommand(host, setup, bytes);
  return 0;
}
