// Standard descriptors in the states a parent may leave them in: pipes
// left non-blocking, with a writer that is late or a reader that is slow;
// a terminal whose Enter is CR; a terminal that asks for no minimum of
// bytes; and a pipe writer whose pauses fall around a Ctrl-Z.  None of them
// may change what the dialog writes or how the run ends.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialog/transcript.h"
#include "e2e/run_program.h"

namespace e2e {
namespace {

using namespace transcript;

const std::string workedExampleInput = "Ali\nVeli\n1985\n\n";
const std::chrono::milliseconds pause{300};

// The program waits for a non-blocking pipe instead of failing its read or
// losing its writes.
TEST(NonBlockingDescriptorsTest, NothingIsLostAndNothingFails) {
  struct Case {
    const char* what;
    RunOptions options;
  } cases[] = {
      {"input from a late writer",
       RunOptions().from(InputKind::pipe).nonBlockingInput().thenAfter(pause, workedExampleInput)},
      {"input from a writer pausing mid-line", RunOptions()
                                                   .from(InputKind::pipe, "Al")
                                                   .nonBlockingInput()
                                                   .thenAfter(pause, "i\nVeli\n1985\n\n")},
      {"output into a full pipe read later",
       RunOptions().from(InputKind::pipe, workedExampleInput).fullNonBlockingOutput(pause)},
      {"both at once", RunOptions()
                           .from(InputKind::pipe)
                           .nonBlockingInput()
                           .thenAfter(pause, workedExampleInput)
                           .fullNonBlockingOutput(pause * 2)},
  };
  for (const Case& c : cases) {
    RunResult result = runProgram(c.options);
    ASSERT_FALSE(result.timedOut) << c.what;
    EXPECT_EQ(result.standardOutput, redirectedUpToReply() + crlf) << c.what;
    EXPECT_EQ(result.standardError, "") << c.what;
    EXPECT_TRUE(result.exited) << c.what;
    EXPECT_EQ(result.exitStatus, 0) << c.what;
  }
}

// A terminal that hands over CR for Enter: out of line mode, keys typed
// one by one or all ahead, each answer and the reply end at their CR, and
// pasted lines that end in CR LF end there once, not twice; in line mode
// the terminal hands each line over at its LF (Ctrl-J), CR LF again one
// line end.
TEST(CarriageReturnTerminalTest, EnterEndsEachAnswer) {
  const std::string typed = "Ali\rVeli\r1985\recho hi\r";
  const std::string pasted = "Ali\r\nVeli\r\n1985\r\necho hi\r\n";
  struct Case {
    const char* what;
    RunOptions options;
  } cases[] = {
      {"key by key", RunOptions()
                         .from(InputKind::terminal)
                         .thenKeyByKey(typed, std::chrono::milliseconds(15))
                         .keyByKeyTerminal()},
      {"typed ahead", RunOptions().from(InputKind::terminal, typed).keyByKeyTerminal()},
      {"pasted with CR LF", RunOptions().from(InputKind::terminal, pasted).keyByKeyTerminal()},
      {"CR LF key by key", RunOptions()
                               .from(InputKind::terminal)
                               .thenKeyByKey(pasted, std::chrono::milliseconds(15))
                               .keyByKeyTerminal()},
      {"line mode, lines ended by CR LF", RunOptions().from(InputKind::terminal, pasted)},
  };
  for (Case& c : cases) {
    c.options.enterSendsCR().to(OutputKind::terminal).withEnvironment("COMSPEC", std::nullopt);
    RunResult result = runProgram(c.options);
    ASSERT_FALSE(result.timedOut) << c.what;
    EXPECT_EQ(result.standardOutput, interactiveUpToReply() + "hi\n" + crlf) << c.what;
    EXPECT_EQ(result.standardError, "") << c.what;
    EXPECT_EQ(result.exitStatus, 0) << c.what;
  }
}

// A terminal out of line mode that asks for no minimum of bytes (VMIN 0,
// as full-screen programs and raw modes leave it) hands over nothing while
// no key has come: at once with no time (VTIME 0), after half a second
// with VTIME 5.  That is no end of input.  Each line comes after a pause
// longer than the terminal's time, so every prompt and the pause wait.
struct NoMinimumCase {
  const char* name;
  int time;  // VTIME, in tenths of a second
  std::vector<std::string> lines;
  std::string output;
  std::string error;
  int status;
};

void PrintTo(const NoMinimumCase& c, std::ostream* os) { *os << c.name; }

class NoMinimumTerminalTest : public testing::TestWithParam<NoMinimumCase> {};

TEST_P(NoMinimumTerminalTest, EveryPromptAndThePauseWait) {
  const NoMinimumCase& c = GetParam();
  RunOptions options = RunOptions()
                           .from(InputKind::terminal)
                           .rawTerminal(0, c.time)
                           .to(OutputKind::terminal)
                           .withEnvironment("COMSPEC", std::nullopt);
  const std::chrono::milliseconds gap(100 * c.time + 300);
  for (const std::string& line : c.lines)
    options.thenAfter(gap, line);
  RunResult result = runProgram(options);

  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.standardOutput, c.output);
  EXPECT_EQ(result.standardError, c.error);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NoMinimumTerminalTest, testing::ValuesIn([] {
      const std::string overflow =
          "\r\nrun-time error F6407: READ(CON)\r\n- terminal buffer overflow\r\n";
      std::vector<NoMinimumCase> cases;
      for (int time : {0, 5}) {
        cases.push_back({"WorkedExample",
                         time,
                         {"Ali\n", "Veli\n", "1985\n", "\n"},
                         interactiveUpToReply() + crlf,
                         "",
                         0});
        cases.push_back({"ReplyRunAtThePause",
                         time,
                         {"Ali\n", "Veli\n", "1985\n", "echo hi\n"},
                         interactiveUpToReply() + "hi\n" + crlf,
                         "",
                         0});
        // Gathered whole out of line mode too: too long for a terminal line.
        cases.push_back({"FirstNameOf140Characters",
                         time,
                         {std::string(140, 'A') + "\n"},
                         upToFirstPrompt() + crlf + crlf,
                         overflow,
                         1});
      }
      return cases;
    }()),
    [](const testing::TestParamInfo<NoMinimumCase>& info) {
      return std::string(info.param.name) + "Time" + std::to_string(info.param.time);
    });

// Ctrl-Z right before a line end ends input at a pipe however the writer's
// pauses fall: all at once, after the line, or inside it.
TEST(PipeCtrlZTest, EndsInputWhateverTheWritersTiming) {
  const std::string endOfFileAtRead =
      "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n";
  const RunOptions runs[] = {
      RunOptions().from(InputKind::pipe, "Ali\x1a\r\nVeli\n1980\n\n"),
      RunOptions().from(InputKind::pipe, "Ali\x1a\r\n").thenAfter(pause, "Veli\n1980\n\n"),
      RunOptions().from(InputKind::pipe, "Ali\x1a").thenAfter(pause, "\r\nVeli\n1980\n\n"),
  };
  for (const RunOptions& options : runs) {
    RunResult result = runProgram(options);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.standardOutput, upToFirstPrompt() + crlf) << options.inputBytes;
    EXPECT_EQ(result.standardError, endOfFileAtRead) << options.inputBytes;
    EXPECT_EQ(result.exitStatus, 1) << options.inputBytes;
  }
}

}  // namespace
}  // namespace e2e
