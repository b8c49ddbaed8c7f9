// The whole dialog, answered with Ali, Veli and 1985 and an empty reply, on
// every arrangement of standard input and output: the exact bytes of
// standard output, nothing on standard error, status 0.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/expected_bytes.h"
#include "e2e/run_program.h"

namespace e2e {
namespace {

struct DialogCase {
  const char* name;
  InputKind input;
  OutputKind output;
  std::string inputBytes;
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
  RunResult result = runProgram(RunOptions().from(c.input, c.inputBytes).to(c.output));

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

INSTANTIATE_TEST_SUITE_P(
    Arrangements, DialogTest,
    testing::Values(DialogCase{"PipeToPipeLf", InputKind::pipe, OutputKind::pipe, answersLf},
                    DialogCase{"PipeToPipeCrLf", InputKind::pipe, OutputKind::pipe, answersCrLf},
                    DialogCase{"FileToFileLf", InputKind::regularFile, OutputKind::regularFile,
                               answersLf},
                    DialogCase{"FileToFileCrLf", InputKind::regularFile, OutputKind::regularFile,
                               answersCrLf},
                    DialogCase{"PipeToFile", InputKind::pipe, OutputKind::regularFile, answersCrLf},
                    DialogCase{"TerminalToPipe", InputKind::terminal, OutputKind::pipe, answersLf},
                    DialogCase{"PipeToTerminal", InputKind::pipe, OutputKind::terminal, answersLf}),
    [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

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

}  // namespace
}  // namespace e2e
