// Fuzz target: the whole greeting dialog, start-up to termination, on
// arbitrary standard-input bytes, with one console unit (both standard
// descriptors terminals) or two (either redirected), a terminal whose Enter
// is CR, a pipe whose writer hands the bytes over in pieces, short writes, a failing read, a
// failing allocation, standard output failing from some write on, no environment, either platform's
// command conventions with COMSPEC in several forms, and the command interpreter faked.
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

#include "dialog/run_in_process.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "host/command_conventions.h"
#include "host/fake_host.h"

namespace {

constexpr int32_t writeSizes[] = {1 << 30, 1, 2, 3, 7, 64};
constexpr size_t longestReply = 128;
// How COMSPEC names the interpreter: the variable's entry, the path the
// search tests and starts for it, and whether that file exists.
struct ComspecForm {
  const char* entry;  // nullptr: not set
  const char* value;
  const char* startedPath;
  bool exists;
};

constexpr int comspecFormCount = 7;

// What the pause's command search looks like on one platform: its
// conventions, the PATH it walks, its fallback interpreter (the name it is
// given as its first argument and the file that is found for it), the
// interpreter's switch, whether the fallback gets "--" before the command,
// and the forms COMSPEC takes.
struct Platform {
  const CommandConventions* conventions;
  const char* pathEntry;
  const char* fallbackName;
  const char* fallbackFile;
  const char* interpreterSwitch;
  bool fallbackEndsOptions;
  ComspecForm comspecForms[comspecFormCount];
};

const Platform platforms[] = {
    {&posixConventions,
     "PATH=/usr/bin:/bin",
     "/bin/sh",
     "/bin/sh",
     "-c",
     true,
     {
         {nullptr, nullptr, nullptr, false},
         {"COMSPEC=/opt/interp/sh", "/opt/interp/sh", "/opt/interp/sh", true},
         {"COMSPEC=/opt/interp/missing", "/opt/interp/missing", "/opt/interp/missing", false},
         {"COMSPEC=sh", "sh", "./sh", true},  // a bare name: the current directory
         {"COMSPEC=interp/sh", "interp/sh", "interp/sh", true},
         {"COMSPEC=C:sh", "C:sh", "C:sh", true},  // a drive prefix
         {"comspec=/opt/interp/sh", "/opt/interp/sh", "/opt/interp/sh", true},
     }},
    // cmd.exe is not in the current directory, so it is looked for along
    // PATH: past a quoted entry holding ";", a network share that refuses
    // access, and an entry ending in a double-byte character whose second
    // byte is "\" (0x81 is a lead byte here), before it is found.
    {&windowsConventions,
     "PATH=\"C:\\Program Files;x\";\\\\server\\share;C:\\\x81\\;C:\\WINDOWS\\system32;C:\\WINDOWS",
     "cmd.exe",
     "C:\\WINDOWS\\system32\\cmd.exe",
     "/c",
     false,
     {
         {nullptr, nullptr, nullptr, false},
         {"COMSPEC=C:\\tools\\cmd.exe", "C:\\tools\\cmd.exe", "C:\\tools\\cmd.exe", true},
         {"COMSPEC=missing", "missing", "missing", false},  // no file with any extension
         {"COMSPEC=shell", "shell", ".\\shell.exe", true},  // a bare name, found with an extension
         {"COMSPEC=tools\\shell.bat", "tools\\shell.bat", "tools\\shell.bat", true},
         {"COMSPEC=D:shell.exe", "D:shell.exe", "D:shell.exe", true},  // a drive prefix
         {"comspec=C:\\tools\\cmd.exe", "C:\\tools\\cmd.exe", "C:\\tools\\cmd.exe", true},
     }},
};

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
  const Platform* platform;
  bool fallbackMissing;  // the fallback interpreter's file is nowhere
  int comspec;           // index into the platform's comspecForms
  bool environmentUnavailable;
  ProgramOutcome interpreterOutcome;
  int failingRead;   // 0: none
  int failingWrite;  // writes to standard output fail from this one on; 0: none
  HostError writeError;
  int32_t failingAllocation;  // 0: none
  size_t terminalPiece;       // 0: a terminal hands over a line per read
  bool inputPipe;             // redirected input is a pipe, read in pieces of terminalPiece
  bool enterSendsCR;          // the terminal's Enter is a lone CR
  bool nextAllocationFails;   // the one after failingAllocation too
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
  setup.platform = &platforms[(b >> 4) & 1];
  setup.fallbackMissing = (b & 0x20) != 0;
  setup.failingRead = (b & 0x0F) < 12 ? 0 : (b & 0x0F) - 11;
  setup.failingWrite = c & 0x3F;
  setup.writeError = writeErrors[c >> 6];
  setup.failingAllocation = d < 160 ? 0 : (d - 160) % 48 + 1;
  // Without a failing allocation, the low bits of d may put the terminal
  // out of line mode: each read then hands over the next few keys typed.
  constexpr size_t terminalPieces[] = {0, 1, 3, 7};
  setup.terminalPiece = d < 160 ? terminalPieces[d & 3] : 0;
  // Bits 2 and 3 of d make redirected input a pipe (whose writer hands the
  // bytes over in those pieces) or the terminal's Enter a lone CR.
  setup.inputPipe = !setup.inputTerminal && d < 160 && (d & 4) != 0;
  setup.enterSendsCR = setup.inputTerminal && d < 160 && (d & 8) != 0;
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
  host.pipeDevice[standardInput] = setup.inputPipe;
  host.enterSendsCR = setup.enterSendsCR;
  host.maxBytesPerWrite = setup.maxBytesPerWrite;
  const Platform& platform = *setup.platform;
  const ComspecForm& comspec = platform.comspecForms[setup.comspec];
  host.conventions = platform.conventions;
  std::vector<std::string> environment = {platform.pathEntry};
  if (comspec.entry != nullptr)
    environment.push_back(comspec.entry);
  host.setEnvironment(environment);
  host.environmentUnavailable = setup.environmentUnavailable;
  if (comspec.exists) {
    host.setPathExists(comspec.startedPath);
    host.setProgramOutcome(comspec.startedPath, setup.interpreterOutcome);
  }
  if (!setup.fallbackMissing)
    host.setPathExists(platform.fallbackFile);
  if (platform.conventions == &windowsConventions) {
    host.leadBytes = {0x81};
    host.setPathExists("\\\\server\\share\\cmd.exe", HostError::accessDenied);
  }
  host.failingWrite = setup.failingWrite;
  host.writeError = setup.writeError;
  if (setup.failingAllocation != 0)
    host.failAllocation(setup.failingAllocation);
  if (setup.nextAllocationFails)
    host.failAllocation(setup.failingAllocation + 1);
  queueInput(host, bytes, setup.inputTerminal,
             setup.inputTerminal || setup.inputPipe ? setup.terminalPiece : 0, setup.failingRead);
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

// An interpreter named by COMSPEC gets (name, switch, reply); the POSIX
// fallback gets "--" before the reply, so a reply that begins with "-" is
// not taken for its options.
void requireCommandArguments(const StartedProgram& program, const std::string& input,
                             const Platform& platform, bool viaComspec) {
  bool endsOptions = !viaComspec && platform.fallbackEndsOptions;
  fuzzRequire(program.arguments.size() == (endsOptions ? 4u : 3u),
              "the interpreter did not get (name, switch, [--,] command)");
  fuzzRequire(program.arguments[1] == platform.interpreterSwitch,
              "the interpreter's switch is wrong");
  fuzzRequire(!endsOptions || program.arguments[2] == "--", "the fallback did not get \"--\"");
  const std::string& reply = program.arguments.back();
  fuzzRequire(reply.size() <= longestReply, "the command is over 128 bytes");
  fuzzRequire(reply.find_first_of("\r\n") == std::string::npos, "the command holds CR or LF");
  // The command ends at a zero byte typed in the reply, and is trimmed
  // after that, so it is never empty and never ends in a blank.
  fuzzRequire(!reply.empty(), "an empty command was run");
  fuzzRequire(reply.back() != ' ' && reply.back() != '\t', "the command keeps trailing blanks");
  fuzzRequire(input.find(reply) != std::string::npos, "the command is not a piece of the input");
  std::string joined = program.arguments[0];
  for (size_t i = 1; i < program.arguments.size(); ++i)
    joined += " " + program.arguments[i];
  fuzzRequire(program.commandLine == joined,
              "the command line is not the arguments joined by blanks");
}

// The interpreter named by COMSPEC is tried first when its file exists;
// the fallback follows only when that start found no file.
void requireStartedAsCommand(const FakeHost& host, const Setup& setup, const std::string& input) {
  const Platform& platform = *setup.platform;
  const ComspecForm& comspec = platform.comspecForms[setup.comspec];
  std::vector<std::string> expectedPaths;
  if (comspec.exists)
    expectedPaths.push_back(comspec.startedPath);
  bool fallback = !comspec.exists || (!setup.interpreterOutcome.started &&
                                      setup.interpreterOutcome.error == HostError::notFound);
  if (fallback && !setup.fallbackMissing)
    expectedPaths.push_back(platform.fallbackFile);
  if (host.started.empty())
    return;
  // A block the search cannot have ends it early (not enough memory).
  bool complete = host.started.size() == expectedPaths.size();
  fuzzRequire(
      complete || (setup.failingAllocation != 0 && host.started.size() < expectedPaths.size()),
      "the pause did not try the interpreters the rules give");
  for (size_t i = 0; i < host.started.size(); ++i) {
    const StartedProgram& program = host.started[i];
    fuzzRequire(program.path == expectedPaths[i], "a started program is not the interpreter",
                program.path);
    bool viaComspec = comspec.exists && i == 0;
    fuzzRequire(program.arguments[0] == (viaComspec ? comspec.value : platform.fallbackName),
                "the interpreter's own name is wrong", program.arguments[0]);
    requireCommandArguments(program, input, platform, viaComspec);
    fuzzRequire(program.arguments.back() == host.started[0].arguments.back(),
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
    fuzzRequire(reports[0].kind != "CLOSE",
                "a closing report came before the one that ended the run");
  if (status == 0 && setup.failingWrite == 0)
    requireGreetingLayout(host.out);
  requireStartedAsCommand(host, setup, bytes);
  return 0;
}
