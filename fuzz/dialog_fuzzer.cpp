// Fuzz target: the whole greeting dialog, start-up to termination, on
// arbitrary standard-input bytes, with one console unit (both standard
// descriptors terminals) or two (either redirected), short writes, a failing read, a failing allocation,
// standard output failing from some write on, no environment, COMSPEC in
// several forms, and the command interpreter faked.
//
// Checked on every run: nothing reaches the real descriptors (all output
// goes through the host's write); the exit status is 0 or 1, or 255 after a
// fatal start-up message (-1 without an environment); standard error holds nothing but well-formed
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

constexpr int32_t writeSizes[] = {1 << 30, 1, 2, 3, 7, 64};
constexpr size_t longestReply = 128;
const char* const fallbackInterpreter = "/bin/sh";

// How COMSPEC names the interpreter: the variable's entry, the path the
// search tests and starts for it, and whether that file exists.
struct ComspecForm {
  const char* entry;  // nullptr: not set
  const char* value;
  const char* startedPath;
  bool exists;
};

const ComspecForm comspecForms[] = {
    {nullptr, nullptr, nullptr, false},
    {"COMSPEC=/opt/interp/sh", "/opt/interp/sh", "/opt/interp/sh", true},
    {"COMSPEC=/opt/interp/missing", "/opt/interp/missing", "/opt/interp/missing", false},
    {"COMSPEC=sh", "sh", "./sh", true},            // a bare name: the current directory
    {"COMSPEC=interp/sh", "interp/sh", "interp/sh", true},
    {"COMSPEC=C:sh", "C:sh", "C:sh", true},        // a drive prefix
    {"comspec=/opt/interp/sh", "/opt/interp/sh", "/opt/interp/sh", true},
};
constexpr int comspecFormCount = sizeof comspecForms / sizeof comspecForms[0];

const ProgramOutcome interpreterOutcomes[] = {
    {true, 0, HostError::none},
    {true, 3, HostError::none},
    {false, 0, HostError::notExecutable},  // no fallback after this
    {false, 0, HostError::notFound},       // the fallback is tried
};

const HostError writeErrors[] = {HostError::noSpace, HostError::accessDenied, HostError::other,
                                 HostError::invalidArgument};

struct Setup {
  bool inputTerminal;
  bool outputTerminal;
  int32_t maxBytesPerWrite;
  int comspec;               // index into comspecForms
  bool environmentUnavailable;
  ProgramOutcome interpreterOutcome;
  int failingRead;           // 0: none
  int failingWrite;          // writes to standard output fail from this one on; 0: none
  HostError writeError;
  int32_t failingAllocation; // 0: none
  bool nextAllocationFails;  // the one after failingAllocation too
};

// Most runs keep reads, writes and memory sound so that the dialog gets
// far; the option bytes then only choose the console and the interpreter.
Setup readSetup(FuzzInput& input) {
  uint8_t a = input.take();
  uint8_t b = input.take();
  uint8_t c = input.take();
  uint8_t d = input.take();
  Setup setup{};
  // Both standard descriptors are terminals or neither, unless bit 7 makes
  // only one of them a terminal.
  setup.inputTerminal = (a & 1) != 0;
  setup.outputTerminal = setup.inputTerminal != ((a & 0x80) != 0);
  setup.maxBytesPerWrite = writeSizes[(a >> 1) % 6];
  int form = (a >> 4) & 7;
  setup.environmentUnavailable = form == comspecFormCount;
  setup.comspec = form < comspecFormCount ? form : 0;
  setup.interpreterOutcome = interpreterOutcomes[(b >> 6) & 3];
  setup.failingRead = (b & 0x0F) < 12 ? 0 : (b & 0x0F) - 11;
  setup.failingWrite = c & 0x3F;
  setup.writeError = writeErrors[c >> 6];
  setup.failingAllocation = d < 160 ? 0 : (d - 160) % 48 + 1;
  setup.nextAllocationFails = d >= 208;
  return setup;
}

// The fake host, with standard output failing from a chosen write on.
class DialogHost : public FakeHost {
 public:
  int failingWrite = 0;
  HostError writeError = HostError::none;

  WriteOutcome writeBytes(int descriptor, const char* bytes, int32_t count) override {
    if (descriptor == standardOutput && failingWrite > 0 && ++outputWrites_ >= failingWrite)
      return {0, writeError};
    return FakeHost::writeBytes(descriptor, bytes, count);
  }

 private:
  int outputWrites_ = 0;
};

void prepareHost(DialogHost& host, const Setup& setup, const std::string& bytes) {
  host.characterDevice[standardInput] = setup.inputTerminal;
  host.characterDevice[standardOutput] = setup.outputTerminal;
  host.maxBytesPerWrite = setup.maxBytesPerWrite;
  const ComspecForm& comspec = comspecForms[setup.comspec];
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
  if (comspec.entry != nullptr)
    environment.push_back(comspec.entry);
  host.setEnvironment(environment);
  host.environmentUnavailable = setup.environmentUnavailable;
  if (comspec.exists) {
    host.setPathExists(comspec.startedPath);
    host.setProgramOutcome(comspec.startedPath, setup.interpreterOutcome);
  }
  host.setPathExists(fallbackInterpreter);
  host.failingWrite = setup.failingWrite;
  host.writeError = setup.writeError;
  if (setup.failingAllocation != 0)
    host.failAllocation(setup.failingAllocation);
  if (setup.nextAllocationFails)
    host.failAllocation(setup.failingAllocation + 1);
  queueInput(host, bytes, setup.inputTerminal, 0, setup.failingRead);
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

void requireCommandArguments(const StartedProgram& program, const std::string& input) {
  fuzzRequire(program.arguments.size() == 3, "the interpreter did not get exactly three arguments");
  fuzzRequire(program.arguments[1] == "-c", "the interpreter's switch is wrong");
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
  fuzzRequire(program.commandLine == program.arguments[0] + " -c " + reply,
              "the command line is not the arguments joined by blanks");
}

// The interpreter named by COMSPEC is tried first when its file exists;
// the fallback follows only when that start found no file.
void requireStartedAsCommand(const FakeHost& host, const Setup& setup, const std::string& input) {
  const ComspecForm& comspec = comspecForms[setup.comspec];
  std::vector<std::string> expectedPaths;
  if (comspec.exists)
    expectedPaths.push_back(comspec.startedPath);
  bool fallback = !comspec.exists || (!setup.interpreterOutcome.started &&
                                      setup.interpreterOutcome.error == HostError::notFound);
  if (fallback)
    expectedPaths.push_back(fallbackInterpreter);
  if (host.started.empty())
    return;
  // A block the search cannot have ends it early (not enough memory).
  bool complete = host.started.size() == expectedPaths.size();
  fuzzRequire(complete || (setup.failingAllocation != 0 && host.started.size() < expectedPaths.size()),
              "the pause did not try the interpreters the rules give");
  for (size_t i = 0; i < host.started.size(); ++i) {
    const StartedProgram& program = host.started[i];
    fuzzRequire(program.path == expectedPaths[i], "a started program is not the interpreter",
                program.path);
    bool viaComspec = comspec.exists && i == 0;
    fuzzRequire(program.arguments[0] == (viaComspec ? comspec.value : fallbackInterpreter),
                "the interpreter's own name is wrong", program.arguments[0]);
    requireCommandArguments(program, input);
    fuzzRequire(program.arguments[2] == host.started[0].arguments[2],
                "the fallback got another command");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  Setup setup = readSetup(input);
  std::string bytes = input.rest();

  DialogHost host;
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
  if (setup.environmentUnavailable) {
    fuzzRequire(status == -1 && host.combined.empty(),
                "without an environment the run did not end at once with status -1");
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
  if (status == 0 && setup.failingWrite == 0)
    requireGreetingLayout(host.out);
  requireStartedAsCommand(host, setup, bytes);
  return 0;
}
