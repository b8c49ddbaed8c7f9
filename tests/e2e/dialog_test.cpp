// The whole dialog, answered with Ali, Veli and 1985 and an empty reply, on
// every arrangement of standard input and output: the exact bytes of
// standard output, nothing on standard error, status 0.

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

struct DialogCase {
  const char* name;
  InputKind input;
  OutputKind output;
  std::string inputBytes;
  // Further input, each piece after a pause (a writer stopping mid-line).
  std::vector<RunOptions::LaterInput> later = {};
};

// Test names and failure messages show the case by its name.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class DialogTest : public testing::TestWithParam<DialogCase> {};

// Whenever standard input or standard output is not a terminal the console
// has two units, and the bytes are those of redirected use, whether the
// input is a pipe, a file or even typed at a terminal.  CR LF and LF line
// ends must give the same bytes.
TEST_P(DialogTest, WritesTheRedirectedDialog) {
  const DialogCase& c = GetParam();
  RunOptions options = RunOptions().from(c.input, c.inputBytes).to(c.output);
  options.laterInput = c.later;
  RunResult result = runProgram(options);

  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.standardOutput, redirectedUpToReply() + crlf);
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0);
  if (c.output != OutputKind::terminal) {
    EXPECT_EQ(result.terminalBytes, "") << "nothing may reach a terminal used only for input";
  }
}

const std::string answersLf = "Ali\nVeli\n1985\n\n";
const std::string answersCrLf = "Ali\r\nVeli\r\n1985\r\n\r\n";
// A surname line of 10 MB: whatever a pipe read hands over, the rest of the
// line after "Veli" is dropped with it and never becomes the year.
const std::string longSurnameLine = "Ali\nVeli " + std::string(10 << 20, 'x') + "\n1985\n\n";
const std::chrono::milliseconds writerPause{300};

INSTANTIATE_TEST_SUITE_P(
    Arrangements, DialogTest,
    testing::Values(
        DialogCase{"PipeToPipeLf", InputKind::pipe, OutputKind::pipe, answersLf},
        DialogCase{"PipeToPipeCrLf", InputKind::pipe, OutputKind::pipe, answersCrLf},
        DialogCase{"FileToFileLf", InputKind::regularFile, OutputKind::regularFile, answersLf},
        DialogCase{"FileToFileCrLf", InputKind::regularFile, OutputKind::regularFile, answersCrLf},
        DialogCase{"PipeToFile", InputKind::pipe, OutputKind::regularFile, answersCrLf},
        DialogCase{"PipeWriterPausingMidLine",
                   InputKind::pipe,
                   OutputKind::pipe,
                   "Al",
                   {{writerPause, "i\nVeli\n1985\n\n"}}},
        DialogCase{"PipeWriterPausingAtEachAnswer",
                   InputKind::pipe,
                   OutputKind::pipe,
                   "Ali\nVe",
                   {{writerPause, "li\n19"}, {writerPause, "85\n\n"}}},
        DialogCase{"TenMegabyteLineThroughPipe", InputKind::pipe, OutputKind::pipe,
                   longSurnameLine}),
    [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// Every pairing of device kinds for standard input and output.  Only both
// on the terminal share one console unit; only a terminal on standard input
// limits a line to the record.  A first name line of 140 characters shows
// which way each was decided: from a terminal it is a buffer overflow, from
// a file or a pipe the name is its first 10 characters.
struct PairingCase {
  InputKind input;
  OutputKind output;
};

const char* kindName(InputKind kind) {
  return kind == InputKind::terminal ? "Terminal" : kind == InputKind::pipe ? "Pipe" : "File";
}

const char* kindName(OutputKind kind) {
  return kind == OutputKind::terminal ? "Terminal" : kind == OutputKind::pipe ? "Pipe" : "File";
}

void PrintTo(const PairingCase& c, std::ostream* os) {
  *os << kindName(c.input) << "To" << kindName(c.output);
}

class DeviceKindPairing : public testing::TestWithParam<PairingCase> {};

TEST_P(DeviceKindPairing, ChoosesTheUnitsAndTheLineRule) {
  const PairingCase& c = GetParam();
  const bool shared = c.input == InputKind::terminal && c.output == OutputKind::terminal;
  RunResult worked = runProgram(RunOptions().from(c.input, answersLf).to(c.output));
  ASSERT_FALSE(worked.timedOut);
  EXPECT_EQ(worked.standardOutput, (shared ? interactiveUpToReply() : redirectedUpToReply()) + crlf)
      << "the worked example";
  EXPECT_EQ(worked.standardError, "");
  EXPECT_EQ(worked.exitStatus, 0);

  const std::string longName(140, 'A');
  RunResult overlong =
      runProgram(RunOptions().from(c.input, longName + "\nVeli\n1985\n\n").to(c.output));
  ASSERT_FALSE(overlong.timedOut);
  if (c.input == InputKind::terminal) {
    // The shared console ended the prompt's line before it waited; the exit
    // handler ends the line that is still open either way.
    EXPECT_EQ(overlong.standardOutput, upToFirstPrompt() + (shared ? crlf : "") + crlf);
    EXPECT_EQ(overlong.standardError,
              "\r\nrun-time error F6407: READ(CON)\r\n- terminal buffer overflow\r\n");
    EXPECT_EQ(overlong.exitStatus, 1);
  } else {
    std::string name = "AAAAAAAAAA Veli";
    name.resize(20, ' ');
    EXPECT_EQ(overlong.standardOutput, redirectedUpToReply(name + aliVeli1985.substr(20)) + crlf);
    EXPECT_EQ(overlong.standardError, "");
    EXPECT_EQ(overlong.exitStatus, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeviceKindPairing, testing::ValuesIn([] {
      std::vector<PairingCase> cases;
      for (InputKind input : {InputKind::terminal, InputKind::regularFile, InputKind::pipe})
        for (OutputKind output : {OutputKind::terminal, OutputKind::regularFile, OutputKind::pipe})
          cases.push_back({input, output});
      return cases;
    }()),
    [](const testing::TestParamInfo<PairingCase>& info) {
      return std::string(kindName(info.param.input)) + "To" + kindName(info.param.output);
    });

// Standard input and output both the terminal: one shared unit, so each
// input statement ends the prompt's line itself before it waits.
TEST(InteractiveDialogTest, WritesTheInteractiveDialog) {
  RunResult result = runProgram(
      RunOptions().from(InputKind::terminal, "Ali\nVeli\n1985\n\n").to(OutputKind::terminal));

  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.standardOutput, interactiveUpToReply() + crlf);
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0);
}

// A terminal out of line mode hands over keys as they come: typed one by
// one, or all at once before the program reads.  Either way every answer
// and the reply is a whole line, and the dialog is the interactive one.
TEST(InteractiveDialogTest, TerminalOutOfLineMode) {
  const std::string typed = "Ali\nVeli\n1985\necho hi\n";
  const std::chrono::milliseconds keyGap{15};
  const RunOptions runs[] = {
      RunOptions().from(InputKind::terminal).keyByKeyTerminal().thenKeyByKey(typed, keyGap),
      RunOptions().from(InputKind::terminal, typed).keyByKeyTerminal(),
  };
  for (RunOptions options : runs) {
    options.to(OutputKind::terminal).withEnvironment("COMSPEC", std::nullopt);
    RunResult result = runProgram(options);

    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.standardOutput, interactiveUpToReply() + "hi\n" + crlf)
        << (options.laterInput.empty() ? "typed ahead" : "key by key");
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitStatus, 0);
  }
}

}  // namespace
}  // namespace e2e
