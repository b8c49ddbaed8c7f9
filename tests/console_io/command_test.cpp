// Tests of running a command through the command interpreter, against the
// fake host: the interpreter search under the Windows conventions (COMSPEC,
// the fallback, default extensions, the PATH walk and its limits), the
// argument vector and command line handed over, the size and memory
// failures, the call without a command, and the POSIX conventions.

#include "console_io/command.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/fake_host.h"
#include "runtime/process.h"

namespace {

using Files = std::vector<std::pair<std::string, HostError>>;
using Strings = std::vector<std::string>;

// Drives runCommand against a fake host and compares what the host recorded: the paths tested for
// existence, the programs started with their arguments and command lines, and the error and status
// handed back. Tables of environments and files feed several of the tests, and each row gets a
// host of its own, so nothing recorded carries over to the next. Each test goes through runOn,
// which starts the process and runs the command in one call; environment, files and program
// outcomes therefore have to be set on the host beforehand.
const std::string windowsPath = "PATH=C:\\WINDOWS\\system32;C:\\WINDOWS";
// Lies in the first directory of windowsPath, so a walk along PATH meets it before anything in
// C:\WINDOWS. Its 27 characters also enter the sums in CommandLineBlockMustStayBelowLimit.
const std::string system32Shell = "C:\\WINDOWS\\system32\\cmd.exe";

// Runs `command` in a freshly started process on `host`, whose platform
// conventions are `conventions`, and checks that every block the search
// took was given back.  `failAllocation`, when
// positive, fails that allocation counted from the end of start-up.
CommandResult runOn(FakeHost& host, const char* command, const CommandConventions& conventions,
                    int32_t failAllocation = 0) {
  // Set before the process is made, so start-up already runs under the chosen conventions.
  host.conventions = &conventions;
  Process process(host);
  process.startUp();
  // The host counts allocations from its own beginning, so the count reached by start-up is added:
  // with 5 taken so far, a failAllocation of 2 makes the seventh fail.
  if (failAllocation > 0)
    host.failAllocation(host.allocations + failAllocation);
  // Counted after start-up and compared while the process still exists, so blocks the process
  // holds for itself appear on both sides and only those left over from the command make a
  // difference.
  size_t liveBefore = host.liveAllocations();
  CommandResult result = runCommand(process, command);
  EXPECT_EQ(host.liveAllocations(), liveBefore) << "a block of the search was not released";
  return result;
}

// An error of none makes the path exist; another value is what its existence test fails with.
// Paths that are not listed come back as notFound.
void addFiles(FakeHost& host, const Files& files) {
  for (const auto& [path, error] : files)
    host.setPathExists(path, error);
}

// A start that fails is recorded by the host too, so the list shows attempts and not just the
// programs that ran.
Strings startedPaths(const FakeHost& host) {
  Strings paths;
  for (const StartedProgram& program : host.started)
    paths.push_back(program.path);
  return paths;
}

// The prefix "C:\" takes three of the characters, so 251 gives it and 248 times "a". The length
// must be at least 3, or the unsigned subtraction wraps around.
std::string entryOfLength(size_t length) { return "C:\\" + std::string(length - 3, 'a'); }

// --- which files are tested and started, under the Windows conventions ---

struct SearchCase {
  const char* title;
  Strings environment;
  Files files;          // paths that exist (none) or fail their test
  // Each path here needs an entry in files as well; otherwise its existence test fails and no
  // start is attempted.
  Files startFailures;  // programs that exist but cannot be started
  Strings tested;       // every existence test, in order
  // Includes starts that failed, and stays empty when no existence test succeeded.
  Strings attempted;    // every start, in order
  HostError error;      // none: the last start succeeded
  // The one row that sets this expects the fallback to be command.com in place of cmd.exe.
  uint32_t version = 0;
};

// COMSPEC comes first; if it is missing or refused, the fallback is looked for in the current
// directory and then along PATH. A name without an extension is tried with .com, .exe, .bat and
// .cmd, so COMSPEC=cmd tests four files before the fallback tests .\cmd.exe a second time. A file
// that exists but cannot be started ends the search. Along PATH a missing file leads on to the
// next entry, while a refused local entry, an empty quoted one or one too long ends the walk.
// Files placed behind such an entry would expose a walk that went on.
const std::vector<SearchCase> windowsSearchCases = {
    {"comspec unset: the current directory first, then PATH",
     {windowsPath},
     {{system32Shell, HostError::none}},
     {},
     {".\\cmd.exe", system32Shell},
     {system32Shell},
     HostError::none},
    {"interpreter in the current directory: PATH is not walked",
     {windowsPath},
     {{".\\cmd.exe", HostError::none}, {system32Shell, HostError::none}},
     {},
     {".\\cmd.exe"},
     {".\\cmd.exe"},
     HostError::none},
    {"comspec naming a missing file falls back",
     {"COMSPEC=C:\\gone\\cmd.exe", windowsPath},
     {{system32Shell, HostError::none}},
     {},
     {"C:\\gone\\cmd.exe", ".\\cmd.exe", system32Shell},
     {system32Shell},
     HostError::none},
    {"comspec refused falls back",
     {"COMSPEC=C:\\locked\\cmd.exe", windowsPath},
     {{"C:\\locked\\cmd.exe", HostError::accessDenied}, {system32Shell, HostError::none}},
     {},
     {"C:\\locked\\cmd.exe", ".\\cmd.exe", system32Shell},
     {system32Shell},
     HostError::none},
    {"comspec that exists but is no program: no fallback",
     {"COMSPEC=C:\\notes.txt", windowsPath},
     {{"C:\\notes.txt", HostError::none}, {system32Shell, HostError::none}},
     {{"C:\\notes.txt", HostError::notExecutable}},
     {"C:\\notes.txt"},
     {"C:\\notes.txt"},
     HostError::notExecutable},
    {"comspec bare name: only the current directory, with the four extensions",
     {"COMSPEC=cmd", windowsPath},
     {{system32Shell, HostError::none}},
     {},
     {".\\cmd.com", ".\\cmd.exe", ".\\cmd.bat", ".\\cmd.cmd", ".\\cmd.exe", system32Shell},
     {system32Shell},
     HostError::none},
    {"comspec bare name: the first extension that exists is started",
     {"COMSPEC=cmd"},
     {{".\\cmd.bat", HostError::none}, {".\\cmd.cmd", HostError::none}},
     {},
     {".\\cmd.com", ".\\cmd.exe", ".\\cmd.bat"},
     {".\\cmd.bat"},
     HostError::none},
    {"a dot in a directory is not an extension",
     {"COMSPEC=C:\\tools.d\\shell"},
     {{"C:\\tools.d\\shell.exe", HostError::none}},
     {},
     {"C:\\tools.d\\shell.com", "C:\\tools.d\\shell.exe"},
     {"C:\\tools.d\\shell.exe"},
     HostError::none},
    {"a drive prefix is not a bare name",
     {"COMSPEC=D:shell"},
     {{"D:shell.cmd", HostError::none}},
     {},
     {"D:shell.com", "D:shell.exe", "D:shell.bat", "D:shell.cmd"},
     {"D:shell.cmd"},
     HostError::none},
    {"forward slashes separate directories too",
     {"COMSPEC=C:/tools/shell"},
     {{"C:/tools/shell.com", HostError::none}},
     {},
     {"C:/tools/shell.com"},
     {"C:/tools/shell.com"},
     HostError::none},
    {"lower-case comspec is found",
     {"comspec=C:\\tools\\four.exe"},
     {{"C:\\tools\\four.exe", HostError::none}},
     {},
     {"C:\\tools\\four.exe"},
     {"C:\\tools\\four.exe"},
     HostError::none},
    {"older family: command.com along PATH",
     {windowsPath},
     {{"C:\\WINDOWS\\command.com", HostError::none}},
     {},
     {".\\command.com", "C:\\WINDOWS\\system32\\command.com", "C:\\WINDOWS\\command.com"},
     {"C:\\WINDOWS\\command.com"},
     HostError::none,
     0x80000000u},
    {"PATH unset: only the current directory", {}, {}, {}, {".\\cmd.exe"}, {}, HostError::notFound},
    {"refused in the current directory: PATH is not walked",
     {windowsPath},
     {{".\\cmd.exe", HostError::accessDenied}, {system32Shell, HostError::none}},
     {},
     {".\\cmd.exe"},
     {},
     HostError::accessDenied},
    {"quoted entry holding the separator",
     {"PATH=\"C:\\My;Tools\";C:\\WINDOWS"},
     {{"C:\\My;Tools\\cmd.exe", HostError::none}},
     {},
     {".\\cmd.exe", "C:\\My;Tools\\cmd.exe"},
     {"C:\\My;Tools\\cmd.exe"},
     HostError::none},
    {"quoted part inside an entry",
     {"PATH=C:\\\"Program Files\"\\bin"},
     {},
     {},
     {".\\cmd.exe", "C:\\Program Files\\bin\\cmd.exe"},
     {},
     HostError::notFound},
    {"runs of separators count as one",
     {"PATH=;;C:\\A;;;C:\\B;"},
     {},
     {},
     {".\\cmd.exe", "C:\\A\\cmd.exe", "C:\\B\\cmd.exe"},
     {},
     HostError::notFound},
    {"entries ending in a separator get none added",
     {"PATH=C:/tools/;C:\\bin\\"},
     {},
     {},
     {".\\cmd.exe", "C:/tools/cmd.exe", "C:\\bin\\cmd.exe"},
     {},
     HostError::notFound},
    {"an empty quoted entry ends the search",
     {"PATH=C:\\A;\"\";C:\\WINDOWS"},
     {{"C:\\WINDOWS\\cmd.exe", HostError::none}},
     {},
     {".\\cmd.exe", "C:\\A\\cmd.exe"},
     {},
     HostError::notFound},
    {"a refused entry ends the search",
     {"PATH=C:\\Locked;C:\\WINDOWS"},
     {{"C:\\Locked\\cmd.exe", HostError::accessDenied}, {"C:\\WINDOWS\\cmd.exe", HostError::none}},
     {},
     {".\\cmd.exe", "C:\\Locked\\cmd.exe"},
     {},
     HostError::accessDenied},
    {"a refused network entry does not end the search",
     {"PATH=\\\\server\\share;//other/share;C:\\WINDOWS"},
     {{"\\\\server\\share\\cmd.exe", HostError::accessDenied},
      {"//other/share\\cmd.exe", HostError::invalidArgument},
      {"C:\\WINDOWS\\cmd.exe", HostError::none}},
     {},
     {".\\cmd.exe", "\\\\server\\share\\cmd.exe", "//other/share\\cmd.exe", "C:\\WINDOWS\\cmd.exe"},
     {"C:\\WINDOWS\\cmd.exe"},
     HostError::none},
    {"a program on PATH that cannot be started ends the search",
     {"PATH=C:\\A;C:\\WINDOWS"},
     {{"C:\\A\\cmd.exe", HostError::none}, {"C:\\WINDOWS\\cmd.exe", HostError::none}},
     {{"C:\\A\\cmd.exe", HostError::notExecutable}},
     {".\\cmd.exe", "C:\\A\\cmd.exe"},
     {"C:\\A\\cmd.exe"},
     HostError::notExecutable},
    // An entry of 251 characters, its "\" and "cmd.exe" make 259: the
    // longest path the search builds.
    {"the longest entry that still fits",
     {"PATH=" + entryOfLength(251) + ";C:\\WINDOWS"},
     {},
     {},
     {".\\cmd.exe", entryOfLength(251) + "\\cmd.exe", "C:\\WINDOWS\\cmd.exe"},
     {},
     HostError::notFound},
    {"an entry one character longer ends the search",
     {"PATH=" + entryOfLength(252) + ";C:\\WINDOWS"},
     {{"C:\\WINDOWS\\cmd.exe", HostError::none}},
     {},
     {".\\cmd.exe"},
     {},
     HostError::notFound},
    {"an over-long entry ends the search",
     {"PATH=" + entryOfLength(258) + ";C:\\WINDOWS"},
     {{"C:\\WINDOWS\\cmd.exe", HostError::none}},
     {},
     {".\\cmd.exe"},
     {},
     HostError::notFound},
    {"a very long entry is not copied past the search room",
     {"PATH=" + entryOfLength(5000) + ";C:\\WINDOWS"},
     {{"C:\\WINDOWS\\cmd.exe", HostError::none}},
     {},
     {".\\cmd.exe"},
     {},
     HostError::notFound},
};

// Tests and starts are compared as separate ordered lists, so a path that is probed in the wrong
// order, probed twice or started without need fails the row even if the final result is right.
TEST(CommandSearch, WindowsConventions) {
  for (const SearchCase& c : windowsSearchCases) {
    SCOPED_TRACE(c.title);
    FakeHost host;
    host.setEnvironment(c.environment);
    host.version = c.version;
    addFiles(host, c.files);
    // These programs pass their existence test and then fail to start with the given error.
    // Programs without an outcome start and end with status 0, which is the 0 expected below.
    for (const auto& [path, error] : c.startFailures)
      host.setProgramOutcome(path, {false, 0, error});

    CommandResult result = runOn(host, "dir", windowsConventions);

    EXPECT_EQ(host.testedPaths, c.tested);
    EXPECT_EQ(startedPaths(host), c.attempted);
    EXPECT_EQ(result.error, c.error);
    // With an interpreter started, the status is its own exit status; -1 means that none was, and
    // the error then says why.
    EXPECT_EQ(result.status, c.error == HostError::none ? 0 : -1);
  }
}

// With a double-byte code page a lead byte and the byte after it are one
// character: a trail byte equal to "\\" is neither a separator nor the end
// of a PATH entry.  0x81 is the lead byte here.
TEST(CommandSearch, DoubleByteCharactersAreSteppedOver) {
  // In the first row the backslash byte belongs to 0x81, so the name is a bare one and gets ".\"
  // in front; read byte by byte it would seem to have a directory. In the second, such a reading
  // would put the dot in a directory name and try the four extensions on "sh". In the third, the
  // entry does not end in a separator, so one is added and two backslash bytes stand in a row
  // before cmd.exe.
  struct Case {
    const char* title;
    std::string environment;
    Strings tested;
  } cases[] = {
      {"no separator in the name: the current directory is meant",
       "COMSPEC=ab\x81\\sh",
       {".\\ab\x81\\sh.com", ".\\ab\x81\\sh.exe", ".\\ab\x81\\sh.bat", ".\\ab\x81\\sh.cmd",
        ".\\cmd.exe"}},
      {"a dot before the trail byte is in the file name: no extensions",
       "COMSPEC=C:\\d.x\x81\\sh",
       {"C:\\d.x\x81\\sh", ".\\cmd.exe"}},
      {"an entry ending in a trail byte gets a separator",
       "PATH=C:\\d\x81\\",
       {".\\cmd.exe", "C:\\d\x81\\\\cmd.exe"}},
  };
  // No files are added, so every existence test fails and the list of tested paths shows the whole
  // search. The first two rows set no PATH, which is why they end with the current directory.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FakeHost host;
    // Without this the host would have no reason to treat 0x81 as half of a character, and the
    // byte after it would count as a separator.
    host.leadBytes = {0x81};
    host.setEnvironment({c.environment});
    runOn(host, "dir", windowsConventions);
    EXPECT_EQ(host.testedPaths, c.tested);
  }
}

// --- what the interpreter is given ---

TEST(CommandSearch, WorkedExampleRunsCmdFromSystem32) {
  FakeHost host;
  host.setEnvironment({windowsPath});
  host.setPathExists(system32Shell);
  // 7 is neither the 0 of a program without a set outcome nor the -1 of a failure, so it can reach
  // the result only from the interpreter's exit status.
  host.setProgramOutcome(system32Shell, {true, 7, HostError::none});

  CommandResult result = runOn(host, "dir", windowsConventions);

  EXPECT_EQ(result.status, 7);
  EXPECT_EQ(result.error, HostError::none);
  // Stops the test here if nothing was started, since the lines below index the list.
  ASSERT_EQ(host.started.size(), 1u);
  EXPECT_EQ(host.started[0].path, system32Shell);
  // The program is started by its full path, but argument zero stays the bare name that was looked
  // up.
  EXPECT_EQ(host.started[0].arguments, (Strings{"cmd.exe", "/c", "dir"}));
  EXPECT_EQ(host.started[0].commandLine, "cmd.exe /c dir");
}

// Quotes, leading blanks and the characters & | ^ % must arrive unchanged: the command is neither
// trimmed, quoted nor escaped on its way to the interpreter.
TEST(CommandSearch, CommandReachesInterpreterAsTyped) {
  const Strings commands = {
      "echo \"a & b\" | more",
      "  dir /w \"C:\\x y\"&&echo ^%PATH%",
      "x",
  };
  // The second of each pair is the expected argument zero. With COMSPEC unset it is the bare
  // "cmd.exe", although the file started is .\cmd.exe; with it set, it is the value as written.
  // The mixed-case name also shows that the variable is found whatever its case.
  const std::vector<std::pair<Strings, std::string>> interpreters = {
      {{}, "cmd.exe"},
      {{"ComSpec=C:\\WINDOWS\\system32\\cmd.exe"}, system32Shell},
  };
  for (const auto& [environment, interpreter] : interpreters) {
    for (const std::string& command : commands) {
      SCOPED_TRACE(interpreter + " / " + command);
      FakeHost host;
      host.setEnvironment(environment);
      // Both interpreters exist in every run, so the environment alone decides which one is
      // started.
      host.setPathExists(".\\cmd.exe");
      host.setPathExists(system32Shell);

      runOn(host, command.c_str(), windowsConventions);

      ASSERT_EQ(host.started.size(), 1u);
      EXPECT_EQ(host.started[0].arguments, (Strings{interpreter, "/c", command}));
      // The arguments are joined by single blanks, so "x" becomes "cmd.exe /c x".
      EXPECT_EQ(host.started[0].commandLine, interpreter + " /c " + command);
    }
  }
}

// --- size and memory failures ---

TEST(CommandSearch, CommandLineBlockMustStayBelowLimit) {
  // The block is every argument with its terminator plus two:
  // 28 for the interpreter, 3 for "/c", the command and its terminator, 2.
  const std::string comspec = "COMSPEC=" + system32Shell;
  // A command of 32732 characters gives 28 + 3 + 32733 + 2 = 32766 and is started. One character
  // more gives 32767, which is already refused, so the block has to stay below that number.
  const std::vector<std::pair<size_t, HostError>> cases = {
      {32766 - 28 - 3 - 2 - 1, HostError::none},
      {32767 - 28 - 3 - 2 - 1, HostError::argumentsTooLong},
  };
  for (const auto& [commandLength, error] : cases) {
    SCOPED_TRACE(commandLength);
    FakeHost host;
    host.setEnvironment({comspec, windowsPath});
    host.setPathExists(system32Shell);
    // The fallback would succeed if it were tried, so the comparison of tested paths below can
    // tell that it was not.
    host.setPathExists(".\\cmd.exe");
    std::string command(commandLength, 'x');

    CommandResult result = runOn(host, command.c_str(), windowsConventions);

    EXPECT_EQ(result.error, error);
    EXPECT_EQ(host.testedPaths, Strings{system32Shell}) << "no fallback after a start failure";
    // The refusal comes before the host is asked to start anything, so not even a failed attempt
    // is recorded.
    EXPECT_EQ(host.started.size(), error == HostError::none ? 1u : 0u);
  }
}

// The interpreter named by COMSPEC is found, but the block for its command line cannot be had.
// This counts as a failed start and not as a missing file, so the error goes straight back and the
// fallback, which exists here, is not tested.
TEST(CommandSearch, NoRoomForCommandLineIsNotEnoughMemory) {
  FakeHost host;
  host.setEnvironment({"COMSPEC=" + system32Shell});
  host.setPathExists(system32Shell);
  host.setPathExists(".\\cmd.exe");

  // A path used as given needs no block of its own: the command line is the
  // first one taken.
  CommandResult result = runOn(host, "dir", windowsConventions, 1);

  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.error, HostError::notEnoughMemory);
  EXPECT_TRUE(host.started.empty());
  EXPECT_EQ(host.testedPaths, Strings{system32Shell});
}

// The lack of memory is not what gets reported: the result keeps the notFound of the test on
// .\cmd.exe, made before the second block was asked for. The interpreter in system32 exists but is
// not reached, because the walk along PATH cannot begin.
TEST(CommandSearch, NoRoomForSearchPathKeepsFirstAttempt) {
  FakeHost host;
  host.setEnvironment({windowsPath});
  host.setPathExists(system32Shell);

  // The first block spells out .\cmd.exe; the second would hold the paths
  // built along PATH.
  CommandResult result = runOn(host, "dir", windowsConventions, 2);

  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.error, HostError::notFound);
  EXPECT_EQ(host.testedPaths, Strings{".\\cmd.exe"});
  EXPECT_TRUE(host.started.empty());
}

// --- no command at all ---

TEST(CommandSearch, NoCommandTellsWhetherComspecExists) {
  struct Case {
    const char* title;
    Strings environment;
    Files files;
    // 1 when the file COMSPEC names passes its existence test, otherwise 0.
    int32_t status;
  };
  // Only the path in COMSPEC counts. The rows for an unset and a missing one place a usable
  // .\cmd.exe in the current directory, and the answer is still 0, so the fallback search plays no
  // part. A refused test also counts as not there.
  const std::vector<Case> cases = {
      {"comspec unset", {windowsPath}, {{".\\cmd.exe", HostError::none}}, 0},
      {"comspec exists", {"COMSPEC=C:\\cmd.exe"}, {{"C:\\cmd.exe", HostError::none}}, 1},
      {"lower-case comspec exists", {"comspec=C:\\cmd.exe"}, {{"C:\\cmd.exe", HostError::none}}, 1},
      {"comspec missing", {"COMSPEC=C:\\cmd.exe"}, {{".\\cmd.exe", HostError::none}}, 0},
      {"comspec refused", {"COMSPEC=C:\\cmd.exe"}, {{"C:\\cmd.exe", HostError::accessDenied}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FakeHost host;
    host.setEnvironment(c.environment);
    addFiles(host, c.files);

    // A null command asks whether there is an interpreter, so nothing may be started even when the
    // answer is 1.
    CommandResult result = runOn(host, nullptr, windowsConventions);

    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(host.started.empty());
  }
}

// --- POSIX conventions ---

TEST(CommandSearch, PosixConventions) {
  struct Case {
    const char* title;
    Strings environment;
    Files files;
    Files startFailures;
    Strings tested;
    std::string started;  // empty: nothing started
    // Equal to started in each row: the fallback is itself a full path, unlike the bare cmd.exe of
    // the Windows conventions, so no shorter name is left over for argument zero.
    std::string argumentZero;
    HostError error;
  };
  const std::string path = "PATH=/usr/bin:/bin";
  // No extensions are tried here, so /gone/ash is tested once before the fallback. An interpreter
  // that exists but is refused with accessDenied at its start still gives way: /opt is attempted,
  // then /bin/sh. The row without /bin/sh places a file at /usr/bin//bin/sh, the path that joining
  // a PATH entry and the fallback would give, so a walk along PATH would find it and fail the row.
  const std::vector<Case> cases = {
      {"comspec unset",
       {path},
       {{"/bin/sh", HostError::none}},
       {},
       {"/bin/sh"},
       "/bin/sh",
       "/bin/sh",
       HostError::none},
      {"comspec names an interpreter",
       {"COMSPEC=/opt/shells/ash", path},
       {{"/opt/shells/ash", HostError::none}, {"/bin/sh", HostError::none}},
       {},
       {"/opt/shells/ash"},
       "/opt/shells/ash",
       "/opt/shells/ash",
       HostError::none},
      {"a dot in the name changes nothing",
       {"COMSPEC=/opt/sh.d/ash.sh"},
       {{"/opt/sh.d/ash.sh", HostError::none}},
       {},
       {"/opt/sh.d/ash.sh"},
       "/opt/sh.d/ash.sh",
       "/opt/sh.d/ash.sh",
       HostError::none},
      {"comspec missing",
       {"COMSPEC=/gone/ash", path},
       {{"/bin/sh", HostError::none}},
       {},
       {"/gone/ash", "/bin/sh"},
       "/bin/sh",
       "/bin/sh",
       HostError::none},
      {"comspec a bare name means the current directory",
       {"COMSPEC=ash"},
       {{"/bin/sh", HostError::none}},
       {},
       {"./ash", "/bin/sh"},
       "/bin/sh",
       "/bin/sh",
       HostError::none},
      {"comspec refused at start (a directory)",
       {"COMSPEC=/opt"},
       {{"/opt", HostError::none}, {"/bin/sh", HostError::none}},
       {{"/opt", HostError::accessDenied}},
       {"/opt", "/bin/sh"},
       "/bin/sh",
       "/bin/sh",
       HostError::none},
      {"no /bin/sh: PATH is not walked for a path",
       {path},
       {{"/usr/bin//bin/sh", HostError::none}},
       {},
       {"/bin/sh"},
       "",
       "",
       HostError::notFound},
      {"comspec naming the shell itself",
       {"COMSPEC=/bin/sh"},
       {{"/bin/sh", HostError::none}},
       {},
       {"/bin/sh"},
       "/bin/sh",
       "/bin/sh",
       HostError::none},
  };
  // The leading blank, both kinds of quotes, && and $HOME have to reach the shell untouched.
  const char* reply = " ls -l 'a b' && echo \"$HOME\"";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FakeHost host;
    host.setEnvironment(c.environment);
    addFiles(host, c.files);
    for (const auto& [failing, error] : c.startFailures)
      host.setProgramOutcome(failing, {false, 0, error});

    CommandResult result = runOn(host, reply, posixConventions);

    EXPECT_EQ(host.testedPaths, c.tested);
    EXPECT_EQ(result.error, c.error);
    // Rows in which nothing starts end here, because back() needs a list that is not empty.
    if (c.started.empty()) {
      EXPECT_TRUE(host.started.empty());
      continue;
    }
    ASSERT_FALSE(host.started.empty());
    // The last entry is the interpreter that ran; when COMSPEC was refused at its start, that
    // attempt stands before it in the list.
    const StartedProgram& program = host.started.back();
    EXPECT_EQ(program.path, c.started);
    // The fallback shell gets "--" before the reply, so a reply beginning
    // with "-" or "+" stays the command; an interpreter named by COMSPEC
    // gets exactly the switch and the reply.
    bool viaComspec = false;
    // An entry matches only if COMSPEC names the very program that was started. With
    // COMSPEC=/gone/ash the program is /bin/sh, so nothing matches and "--" is expected. With
    // COMSPEC=/bin/sh the same program is expected without "--", so the way the shell was chosen
    // decides, not its path.
    for (const std::string& entry : c.environment)
      viaComspec = viaComspec || entry == "COMSPEC=" + c.started;
    Strings expected = viaComspec ? Strings{c.argumentZero, "-c", reply}
                                  : Strings{c.argumentZero, "-c", "--", reply};
    EXPECT_EQ(program.arguments, expected);
    EXPECT_EQ(program.commandLine, c.argumentZero + (viaComspec ? " -c " : " -c -- ") + reply);
  }
}

}  // namespace
