// The closing pause: its reply, trimmed, runs through the command
// interpreter named by COMSPEC or /bin/sh, and whatever the interpreter
// prints lands between the pause's prompt and the exit-time line end.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <string>

#include "dialog/transcript.h"
#include "e2e/run_program.h"

namespace e2e {
namespace {

using namespace transcript;

const std::string threeAnswers = "Ali\nVeli\n1985\n";

// An interpreter that shows exactly the arguments it was given, one per
// line between brackets.
const std::string argumentPrinter =
    "#!/bin/sh\n"
    "for argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done\n";

enum class Interpreter { unset, argumentPrinter, missingFile };

struct ReplyCase {
  const char* name;
  std::string replyLine;  // what follows the three answers on standard input
  Interpreter comspec;
  std::string interpreterOutput;
};

// Test names and failure messages show the case by its name.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class PauseReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(PauseReplyTest, RunsTheTrimmedReply) {
  const ReplyCase& c = GetParam();
  TemporaryDirectory directory;
  std::optional<std::string> comspec;
  if (c.comspec == Interpreter::argumentPrinter)
    comspec = directory.writeFile("show-arguments", argumentPrinter, true);
  else if (c.comspec == Interpreter::missingFile)
    comspec = directory.path() + "/no-such-interpreter";

  RunResult result = runProgram(RunOptions()
                                    .from(InputKind::pipe, threeAnswers + c.replyLine)
                                    .to(OutputKind::pipe)
                                    .withEnvironment("COMSPEC", comspec));

  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.standardOutput, redirectedUpToReply() + c.interpreterOutput + crlf);
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0) << "the command's own status never becomes the program's";
}

// 128 characters of which the last 28 are blanks, then 72 more: only the
// first 128 are kept, and trimming then removes those 28 blanks.
const std::string longReply = std::string(100, 'a') + std::string(28, ' ') + std::string(72, 'b');

INSTANTIATE_TEST_SUITE_P(
    Replies, PauseReplyTest,
    testing::Values(
        // With the argument printer as interpreter any command that ran would
        // show; these must run nothing.
        ReplyCase{"EnterAlone", "\n", Interpreter::argumentPrinter, ""},
        ReplyCase{"BlanksAndTabsOnly", "  \t \t  \n", Interpreter::argumentPrinter, ""},
        // The reply reaches the interpreter as one argument after "-c":
        // leading blanks kept, trailing blanks and tabs removed, quotes and
        // ampersands untouched.
        ReplyCase{"ArgumentsAsTyped", "  a 'b' & \"c\"  \t \n", Interpreter::argumentPrinter,
                  "[-c]\n[  a 'b' & \"c\"]\n"},
        ReplyCase{"OneCharacter", "x\n", Interpreter::argumentPrinter, "[-c]\n[x]\n"},
        ReplyCase{"LongReplyCutThenTrimmed", longReply + "\n", Interpreter::argumentPrinter,
                  "[-c]\n[" + std::string(100, 'a') + "]\n"},
        // A CR ends a redirected reply; the LF after it is dropped.
        ReplyCase{"CrLfReply", "echo hi\r\n", Interpreter::argumentPrinter, "[-c]\n[echo hi]\n"},
        ReplyCase{"NoComspecRunsShell", "echo hi\n", Interpreter::unset, "hi\n"},
        ReplyCase{"MissingComspecFallsBackToShell", "echo fallback\n", Interpreter::missingFile,
                  "fallback\n"},
        ReplyCase{"FailingCommand", "echo before; exit 7\n", Interpreter::unset, "before\n"},
        // The command starts with the default broken-pipe action, so the
        // writer of a pipeline whose reader has gone ends quietly.
        ReplyCase{"PipelineWhoseReaderStopsEarly", "yes | head -n1\n", Interpreter::unset, "y\n"},
        // A reply that is blank up to a zero byte is no command.
        ReplyCase{"BlankUpToAZeroByte", std::string("  \0echo x\n", 11),
                  Interpreter::argumentPrinter, ""}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// The pause asks once: the line after the command is left unread, even when
// it would be a command too.
TEST(PauseCommandTest, LineAfterTheCommandIsNeverRun) {
  TemporaryDirectory directory;
  RunResult result =
      runProgram(RunOptions()
                     .from(InputKind::pipe, threeAnswers + "touch first\ntouch second\n")
                     .to(OutputKind::pipe)
                     .withEnvironment("COMSPEC", std::nullopt)
                     .inDirectory(directory.path()));

  ASSERT_FALSE(result.timedOut);
  struct stat status;
  EXPECT_EQ(stat((directory.path() + "/first").c_str(), &status), 0) << "the reply was not run";
  EXPECT_NE(stat((directory.path() + "/second").c_str(), &status), 0)
      << "the line after the reply was run";
  EXPECT_EQ(result.standardOutput, redirectedUpToReply() + crlf);
  EXPECT_EQ(result.exitStatus, 0);
}

// From a file the program gives back what it read ahead and did not use,
// as a stream opened for reading does when it is closed: the command at the
// pause reads standard input on from the line after its reply, and when
// the program ends the file is left just after the last byte it used.
TEST(InputLeftForTheCommandTest, FromAFileTheCommandReadsTheLinesAfterTheReply) {
  std::string manyLines, manySorted;
  for (int i = 0; i < 40; ++i) {
    manyLines = "line " + std::to_string(10 + i) + "\n" + manyLines;
    manySorted += "line " + std::to_string(10 + i) + "\n";
  }
  // Where the file is left: after the command, which reads to its end, or
  // after the reply.
  const size_t atItsEnd = std::string::npos;
  struct Case {
    const char* what;
    std::string input;
    std::string commandOutput;
    size_t offsetAtEnd;
  } cases[] = {
      {"two lines after the reply", threeAnswers + "sort\nb\na\n", "a\nb\n", atItsEnd},
      {"more lines after the reply than the block held", threeAnswers + "sort\n" + manyLines,
       manySorted, atItsEnd},
      {"the reply is the last line", threeAnswers + "sort\n", "", atItsEnd},
      {"the reply is the last line, without its line end", threeAnswers + "sort", "", atItsEnd},
      // No command: the end of the program gives the rest back.
      {"an empty reply, then more", threeAnswers + "\nrest\n", "", threeAnswers.size() + 1},
  };
  for (const Case& c : cases) {
    RunResult result = runProgram(RunOptions()
                                      .from(InputKind::regularFile, c.input)
                                      .to(OutputKind::pipe)
                                      .withEnvironment("COMSPEC", std::nullopt));
    ASSERT_FALSE(result.timedOut) << c.what;
    EXPECT_EQ(result.standardOutput, redirectedUpToReply() + c.commandOutput + crlf) << c.what;
    EXPECT_EQ(result.standardError, "") << c.what;
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    size_t offset = c.offsetAtEnd == atItsEnd ? c.input.size() : c.offsetAtEnd;
    EXPECT_EQ(result.inputOffsetAtEnd, static_cast<long>(offset)) << c.what;
  }
}

// A pipe cannot take back what was read from it.  A read takes what the
// writer has written, up to a block, so all of the input written at once
// is the program's after its first read, and the command reads nothing.
TEST(InputLeftForTheCommandTest, FromAPipeWhatTheProgramReadStaysRead) {
  RunResult result = runProgram(RunOptions()
                                    .from(InputKind::pipe, threeAnswers + "sort\nb\na\n")
                                    .to(OutputKind::pipe)
                                    .withEnvironment("COMSPEC", std::nullopt));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.standardOutput, redirectedUpToReply() + crlf);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.exitStatus, 0);
}

// The command starts with the file-size signal at its default, whatever
// the program chose for itself and was started with: a write past the
// limit ends it with SIGXFSZ (128 + 25 to the shell), as it would end any
// program, rather than failing quietly.
TEST(PauseCommandTest, CommandStartsWithTheFileSizeSignalAtItsDefault) {
  TemporaryDirectory directory;
  RunResult result = runProgram(RunOptions()
                                    .from(InputKind::pipe, threeAnswers + "(echo x > f); echo $?\n")
                                    .to(OutputKind::pipe)
                                    .withEnvironment("COMSPEC", std::nullopt)
                                    .inDirectory(directory.path())
                                    .limitFileSize(0, true));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.standardOutput, redirectedUpToReply() + "153\n" + crlf);
  EXPECT_EQ(result.exitStatus, 0);
}

// A reply beginning with "-" reaches the fallback shell as its command,
// not as its options.
TEST(PauseCommandTest, ReplyBeginningWithADashIsTheCommand) {
  TemporaryDirectory directory;
  directory.writeFile("-say", "#!/bin/sh\necho \"said $1\"\n", true);
  RunResult result = runProgram(RunOptions()
                                    .from(InputKind::pipe, threeAnswers + "-say hi\n")
                                    .to(OutputKind::pipe)
                                    .withEnvironment("COMSPEC", std::nullopt)
                                    .withEnvironment("PATH", directory.path() + ":/usr/bin:/bin"));

  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.standardOutput, redirectedUpToReply() + "said hi\n" + crlf);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.exitStatus, 0);
}

// A file whose last line, the reply, has no line end is read whole, also
// when the file's length is an exact multiple of the 132-byte block.
TEST(PauseCommandTest, LastLineOfAFileWithoutItsLineEnd) {
  for (size_t total : {131u, 132u}) {
    std::string reply = "echo HELLO";
    reply += std::string(total - threeAnswers.size() - reply.size(), ' ');
    RunResult result = runProgram(RunOptions()
                                      .from(InputKind::regularFile, threeAnswers + reply)
                                      .to(OutputKind::pipe)
                                      .withEnvironment("COMSPEC", std::nullopt));

    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.standardOutput, redirectedUpToReply() + "HELLO\n" + crlf) << total << " bytes";
    EXPECT_EQ(result.standardError, "") << total << " bytes";
    EXPECT_EQ(result.exitStatus, 0) << total << " bytes";
  }
}

struct TerminalReplyCase {
  const char* name;
  std::string typedReply;
  std::string interpreterOutput;
};

// Test names and failure messages show the case by its name.
void PrintTo(const TerminalReplyCase& c, std::ostream* os) { *os << c.name; }

class TerminalPauseTest : public testing::TestWithParam<TerminalReplyCase> {};

// At the terminal the reply is read straight from it; a command's output
// goes to the same terminal, and the end-of-file key is an empty reply,
// not an error.
TEST_P(TerminalPauseTest, ReadsTheReplyFromTheTerminal) {
  const TerminalReplyCase& c = GetParam();
  RunResult result = runProgram(RunOptions()
                                    .from(InputKind::terminal, threeAnswers + c.typedReply)
                                    .to(OutputKind::terminal)
                                    .withEnvironment("COMSPEC", std::nullopt));

  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.standardOutput, interactiveUpToReply() + c.interpreterOutput + crlf);
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TerminalPauseTest,
    testing::Values(TerminalReplyCase{"CommandThatPrints", "echo hi\n", "hi\n"},
                    TerminalReplyCase{"EndOfFileKey", std::string(1, terminalEndOfFile), ""},
                    // The first end-of-file key hands over "echo hi" without
                    // a line end, the second ends input: no whole line, so
                    // nothing runs.
                    TerminalReplyCase{"EndOfFileKeyInMidLine",
                                      "echo hi" + std::string(2, terminalEndOfFile), ""}),
    [](const testing::TestParamInfo<TerminalReplyCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace e2e
