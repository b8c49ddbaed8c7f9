// Fuzz target: the command search under both platforms' conventions, with
// a fuzzed environment (COMSPEC and PATH, names in any case, bookkeeping
// entries), fuzzed answers of the existence test and of starting a
// program, the older platform family or not, and a failing allocation.
//
// Checked: every path the search builds along PATH holds at most 259
// characters; a program is started only right after its path passed the
// existence test, and nothing happens after one has started; every path
// tested or started is the interpreter's name, spelled as given, in the
// current directory, or under a PATH entry, with a default extension only
// where the name has none; the interpreter gets (name, switch, command)
// and their join; the result is the started program's status, or -1 with a
// reason; and every block of the search is given back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console_io/command.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "host/fake_host.h"
#include "runtime/process.h"

namespace {

constexpr size_t longestBuiltPath = 259;
constexpr size_t longestPathEntry = 257;

const HostError answers[] = {HostError::notFound,        HostError::none,
                             HostError::accessDenied,    HostError::argumentsTooLong,
                             HostError::notEnoughMemory, HostError::notExecutable,
                             HostError::invalidArgument, HostError::other};

struct Event {
  bool start;  // a start, else an existence test
  std::string path;
  HostError answer;  // of an existence test
  bool started;      // of a start
  StartedProgram program;
  int32_t status;  // of a start that succeeded
};

// A fake host whose file table is a list of answers: the n-th existence
// test gets the n-th answer (then "not found"), the n-th start the n-th
// outcome (then a start with status 0).
class ScriptedHost : public FakeHost {
 public:
  std::vector<HostError> testAnswers;
  std::vector<ProgramOutcome> startOutcomes;
  std::vector<Event> events;

  HostError testPath(const char* path) override {
    HostError answer = tests_ < testAnswers.size() ? testAnswers[tests_] : HostError::notFound;
    ++tests_;
    events.push_back({false, path, answer, false, {}, 0});
    return answer;
  }

  ProgramOutcome startAndWait(const ProgramToStart& program) override {
    FakeHost::startAndWait(program);
    ProgramOutcome outcome = starts_ < startOutcomes.size()
                                 ? startOutcomes[starts_]
                                 : ProgramOutcome{true, 0, HostError::none};
    ++starts_;
    events.push_back(
        {true, program.path, HostError::none, outcome.started, started.back(), outcome.exitStatus});
    return outcome;
  }

 private:
  size_t tests_ = 0;
  size_t starts_ = 0;
};

std::string upToZero(const std::string& text) { return std::string(text.c_str()); }

// A piece of the fuzz input, up to the next 0xFF byte (or `limit` bytes).
std::string takeField(FuzzInput& input, size_t limit) {
  std::string field;
  while (field.size() < limit) {
    uint8_t b = input.take();
    if (b == 0xFF || b == 0)
      break;
    field.push_back(static_cast<char>(b));
  }
  return field;
}

struct Scenario {
  const CommandConventions* conventions;
  std::vector<std::string> environment;
  std::optional<std::string> comspec;  // as the environment lookup should see it
  std::optional<std::string> path;
  std::optional<std::string> command;  // none: runCommand without a command
};

bool sameNameIgnoringCase(std::string_view entry, std::string_view name) {
  if (entry.size() <= name.size() || entry[name.size()] != '=')
    return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = entry[i];
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    if (c != name[i])
      return false;
  }
  return true;
}

std::optional<std::string> lookUp(const std::vector<std::string>& environment,
                                  std::string_view name) {
  for (const std::string& entry : environment) {
    if (!entry.empty() && entry[0] != '=' && sameNameIgnoringCase(entry, name))
      return entry.substr(name.size() + 1);
  }
  return std::nullopt;
}

Scenario readScenario(FuzzInput& input) {
  uint8_t options = input.take();
  Scenario s;
  s.conventions = (options & 1) != 0 ? &windowsConventions : &posixConventions;
  static const char* const comspecNames[] = {"COMSPEC=", "comspec=", "ComSpec=", "=COMSPEC="};
  static const char* const pathNames[] = {"PATH=", "path=", "Path=", "PATHX="};
  if ((options & 2) != 0)
    s.environment.push_back(comspecNames[(options >> 4) & 3] + takeField(input, 300));
  if ((options & 4) != 0)
    s.environment.push_back(pathNames[(options >> 6) & 3] + takeField(input, 1200));
  if ((options & 8) != 0)
    s.environment.insert(s.environment.begin(), "=C:=C:\\");
  for (std::string& entry : s.environment)
    entry = upToZero(entry);
  s.comspec = lookUp(s.environment, "COMSPEC");
  s.path = lookUp(s.environment, "PATH");
  return s;
}

bool isBareName(std::string_view name) {
  return name.find_first_of("\\/:") == std::string_view::npos;
}

std::string withoutQuotes(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c != '"')
      result.push_back(c);
  }
  return result;
}

// Whether `prefix` is a PATH entry with its directory separator.
bool isPathPrefix(std::string_view prefix, std::string_view name, const Scenario& s) {
  if (!s.path || name.find('/') != std::string_view::npos || prefix.empty())
    return false;
  if (prefix.back() != '\\' && prefix.back() != '/')
    return false;
  if (prefix.size() + name.size() > longestBuiltPath)
    return false;
  std::string walked = s.conventions->quotedPathEntries ? withoutQuotes(*s.path) : *s.path;
  std::string_view entry = prefix;
  if (prefix.back() == s.conventions->directorySeparator && walked.find(entry) == std::string::npos)
    entry.remove_suffix(1);  // the separator was appended
  return !entry.empty() && entry.size() <= longestPathEntry &&
         walked.find(entry) != std::string::npos;
}

// The endings the search may put after `name`: none, or a default
// extension when the name's file part has no ".".
std::vector<std::string> allowedEndings(std::string_view name,
                                        const CommandConventions& conventions) {
  // The file name starts after the last separator, else after the first
  // colon (a drive).
  size_t start = name.find_last_of("\\/");
  if (start == std::string_view::npos)
    start = name.find(':');
  std::string_view fileName = name.substr(start == std::string_view::npos ? 0 : start + 1);
  std::vector<std::string> endings = {""};
  if (fileName.find('.') == std::string_view::npos) {
    for (const char* const* e = conventions.defaultExtensions; *e != nullptr; ++e)
      endings.push_back(*e);
  }
  return endings;
}

// Whether `path` is the interpreter `name` spelled as given (a name with a
// directory or drive), in the current directory (a bare name), or, when
// `alongPath`, under a PATH entry; each with an allowed ending.
bool derivedFrom(std::string_view path, std::string_view name, bool alongPath, const Scenario& s) {
  const char currentDirectory[] = {'.', s.conventions->directorySeparator, '\0'};
  for (const std::string& ending : allowedEndings(name, *s.conventions)) {
    std::string whole = std::string(name) + ending;
    if (path.size() < whole.size() || path.substr(path.size() - whole.size()) != whole)
      continue;
    std::string_view prefix = path.substr(0, path.size() - whole.size());
    if (prefix.empty() && !isBareName(name))
      return true;
    if (prefix == currentDirectory && isBareName(name))
      return true;
    if (alongPath && isPathPrefix(prefix, name, s))
      return true;
  }
  return false;
}

// An interpreter named by COMSPEC gets (name, switch, command); the
// fallback gets the platform's end-of-options mark before the command when
// it has one.  COMSPEC may name the fallback itself, so either form is
// accepted where both could apply.
void requireArguments(const StartedProgram& program, const std::string& interpreter,
                      const std::string& fallback, const Scenario& s) {
  const char* flag = s.conventions->interpreterSwitch;
  const char* endOfOptions = s.conventions->fallbackEndOfOptions;
  std::vector<std::string> direct = {interpreter, flag, *s.command};
  bool viaComspec = s.comspec && interpreter == *s.comspec && program.arguments == direct;
  std::vector<std::string> expected = direct;
  if (!viaComspec && endOfOptions != nullptr)
    expected = {interpreter, flag, endOfOptions, *s.command};
  fuzzRequire(program.arguments == expected && (viaComspec || interpreter == fallback),
              "the interpreter does not get (name, switch, [end of options,] command)");
  std::string joined = expected[0];
  for (size_t i = 1; i < expected.size(); ++i)
    joined += " " + expected[i];
  fuzzRequire(program.commandLine == joined,
              "the command line is not the arguments joined by blanks");
}

void requireRules(const ScriptedHost& host, const Scenario& s, CommandResult result,
                  uint32_t version) {
  if (!s.command) {
    fuzzRequire(host.started.empty(), "a program was started without a command");
    fuzzRequire(host.events.size() == (s.comspec ? 1u : 0u) &&
                    (!s.comspec || host.events[0].path == *s.comspec),
                "without a command anything but COMSPEC's value was tested");
    bool available = s.comspec && !host.events.empty() && host.events[0].answer == HostError::none;
    fuzzRequire(result.status == (available ? 1 : 0), "the answer without a command is wrong");
    return;
  }
  bool olderFamily = (version & 0x80000000u) != 0;
  std::string fallback =
      olderFamily ? s.conventions->olderFamilyInterpreter : s.conventions->fallbackInterpreter;
  const Event* lastTest = nullptr;
  const Event* lastStart = nullptr;
  for (const Event& event : host.events) {
    fuzzRequire(lastStart == nullptr || !lastStart->started,
                "the search went on after a program had started");
    if (event.start) {
      fuzzRequire(lastTest != nullptr && lastTest->path == event.path &&
                      lastTest->answer == HostError::none,
                  "a program was started without its path passing the existence test");
      requireArguments(event.program, event.program.arguments[0], fallback, s);
      fuzzRequire(event.program.arguments[0] == fallback ||
                      (s.comspec && event.program.arguments[0] == *s.comspec),
                  "the interpreter is neither COMSPEC nor the fallback");
      lastStart = &event;
      lastTest = nullptr;
    } else {
      lastTest = &event;
    }
  }
  for (const Event& event : host.events) {
    bool fromComspec = s.comspec && derivedFrom(event.path, *s.comspec, false, s);
    fuzzRequire(fromComspec || derivedFrom(event.path, fallback, true, s),
                "a path tested or started is not the interpreter's name where the rules look",
                event.path);
  }
  if (lastStart != nullptr && lastStart->started) {
    fuzzRequire(result.status == lastStart->status && result.error == HostError::none,
                "the result is not the started program's status");
  } else {
    fuzzRequire(result.status == -1 && result.error != HostError::none,
                "a search that started nothing did not give -1 with a reason");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  Scenario s = readScenario(input);
  uint8_t options = input.take();
  uint32_t version = (options & 1) != 0 ? 0x80000000u : 0;
  int32_t failingAllocation = (options >> 1) % 8;  // counted after start-up; 0: none
  if ((options & 0x10) == 0)
    s.command = upToZero(takeField(input, 200));

  ScriptedHost host;
  host.version = version;
  host.conventions = s.conventions;
  host.setEnvironment(s.environment);
  size_t answerCount = input.take() % 24;
  for (size_t i = 0; i < answerCount; ++i)
    host.testAnswers.push_back(answers[input.take() % 8]);
  size_t outcomeCount = input.take() % 4;
  for (size_t i = 0; i < outcomeCount; ++i) {
    uint8_t b = input.take();
    host.startOutcomes.push_back(b & 1 ? ProgramOutcome{false, 0, answers[(b >> 1) % 8]}
                                       : ProgramOutcome{true, b >> 1, HostError::none});
  }

  WatchedDescriptors watched;
  Process process(host);
  process.startUp();
  if (failingAllocation > 0)
    host.failAllocation(host.allocations + failingAllocation);
  size_t liveBefore = host.liveAllocations();
  CommandResult result = runCommand(process, s.command ? s.command->c_str() : nullptr);
  watched.requireNothingWritten();
  fuzzRequire(host.liveAllocations() == liveBefore, "a block of the search was not given back");
  // COMSPEC's own value is used as it stands, whatever its length; every
  // path the search puts together itself fits 259 characters.
  for (const Event& event : host.events) {
    bool fromComspec =
        s.comspec && (event.path == *s.comspec || derivedFrom(event.path, *s.comspec, false, s));
    fuzzRequire(fromComspec || event.path.size() <= longestBuiltPath,
                "a path over 259 characters that COMSPEC did not give", event.path);
  }
  requireRules(host, s, result, version);
  return 0;
}
