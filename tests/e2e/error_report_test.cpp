// Runs that end with a run-time error report: the report's exact bytes on
// standard error, status 1, and the exit-time line end on standard output
// after the report.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "dialog/transcript.h"
#include "e2e/run_program.h"

namespace e2e {
namespace {

using namespace transcript;

const std::string endOfFileAtRead =
    "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n";
const std::string endOfFileAfterWrite =
    "\r\nrun-time error F6501: WRITE(CON)\r\n- end of file encountered\r\n";
const std::string readFailure =
    "\r\nrun-time error F6500: READ(CON)\r\n- file not open for reading or file locked\r\n";
const std::string invalidInteger = "\r\nrun-time error F6101: READ(CON)\r\n- invalid INTEGER\r\n";
const std::string deviceFull =
    "\r\nrun-time error F6422: WRITE(CON)\r\n- no space left on device\r\n";
const std::string writeRefused =
    "\r\nrun-time error F6421: WRITE(CON)\r\n- file read-only or locked against writing\r\n";
// Ctrl-V Ctrl-Z on the terminal: the Ctrl-Z byte itself, not the suspend key.
const std::string typedCtrlZ = "\x16\x1a";

struct ReportCase {
  const char* name;
  InputKind input;
  std::string inputBytes;
  OutputKind output;
  // Standard output before the report, and what the exit handler adds after it.
  std::string outputBeforeReport;
  std::string outputAfterReport;
  std::string report;
};

// Test names and failure messages show the case by its name.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ErrorReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReportTest, ReportsAndEndsWithStatus1) {
  const ReportCase& c = GetParam();
  RunResult result = runProgram(RunOptions().from(c.input, c.inputBytes).to(c.output));

  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.standardOutput, c.outputBeforeReport + c.outputAfterReport);
  EXPECT_EQ(result.standardError, c.report);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 1);

  // With standard error on the pipe of standard output, the report must come
  // after everything the dialog wrote and before the exit-time line end.
  if (c.output == OutputKind::pipe) {
    RunResult shared = runProgram(
        RunOptions().from(c.input, c.inputBytes).to(c.output).errorTo(ErrorKind::sameAsOutput));
    ASSERT_FALSE(shared.timedOut);
    EXPECT_EQ(shared.standardOutput, c.outputBeforeReport + c.report + c.outputAfterReport);
    EXPECT_EQ(shared.exitStatus, 1);
  }
}

const std::string eof(1, terminalEndOfFile);
const std::string afterSecondPrompt = upToFirstPrompt() + crlf + "Soyadiniz:";
const std::string afterThirdPrompt = afterSecondPrompt + crlf + "Dogum yiliniz:";

INSTANTIATE_TEST_SUITE_P(
    Failures, ErrorReportTest,
    testing::Values(
        // Input ending at each prompt.  Redirected, the prompt's line is
        // still open at the end and the exit handler ends it.
        ReportCase{"EndOfInputAtFirstPrompt", InputKind::devNull, "", OutputKind::pipe,
                   upToFirstPrompt(), crlf, endOfFileAtRead},
        ReportCase{"EndOfInputAtSecondPrompt", InputKind::regularFile, "Ali\n", OutputKind::pipe,
                   afterSecondPrompt, crlf, endOfFileAtRead},
        ReportCase{"EndOfInputAtThirdPrompt", InputKind::pipe, "Ali\r\nVeli\r\n", OutputKind::pipe,
                   afterThirdPrompt, crlf, endOfFileAtRead},
        // At the terminal the input statement has already ended the prompt's
        // line before waiting; the line stays marked open, so the exit
        // handler writes one more line end.
        ReportCase{"EndOfFileKeyAtFirstPrompt", InputKind::terminal, eof, OutputKind::terminal,
                   upToFirstPrompt() + crlf, crlf, endOfFileAtRead},
        ReportCase{"EndOfFileKeyAtSecondPrompt", InputKind::terminal, "Ali\n" + eof,
                   OutputKind::terminal, upToFirstPrompt() + crlf + "Soyadiniz:" + crlf, crlf,
                   endOfFileAtRead},
        ReportCase{"EndOfFileKeyAtThirdPrompt", InputKind::terminal, "Ali\nVeli\n" + eof,
                   OutputKind::terminal,
                   upToFirstPrompt() + crlf + "Soyadiniz:" + crlf + "Dogum yiliniz:" + crlf, crlf,
                   endOfFileAtRead},
        ReportCase{"YearNotAnInteger", InputKind::pipe, "Ali\nVeli\nabc\n\n", OutputKind::pipe,
                   afterThirdPrompt, crlf, invalidInteger},
        ReportCase{"InputClosed", InputKind::closed, "", OutputKind::pipe, upToFirstPrompt(), crlf,
                   readFailure},
        ReportCase{"InputIsDirectory", InputKind::directory, "", OutputKind::pipe,
                   upToFirstPrompt(), crlf, readFailure},
        // Redirected input exhausted before the pause's reply: the pause is
        // no statement, so the report names the closing WRITE.
        ReportCase{"EndOfInputBeforePauseReply", InputKind::pipe, "Ali\nVeli\n1985\n",
                   OutputKind::pipe, redirectedUpToReply(), crlf, endOfFileAfterWrite},
        // A file of exactly one block whose last line has no line end: the
        // year's line gets the end it owes once, so the pause meets the end
        // of the file.
        ReportCase{"FileEndsInsideAFullBlocksLastLine", InputKind::regularFile,
                   "Ali\nVeli\n1985 " + std::string(118, 'x'), OutputKind::pipe,
                   redirectedUpToReply(), crlf, endOfFileAfterWrite},
        // The very first record cannot be written; no line was ever opened.
        ReportCase{"OutputDeviceFull", InputKind::pipe, "Ali\nVeli\n1985\n\n", OutputKind::devFull,
                   "", "", deviceFull},
        // Standard output open, but only for reading: every write is refused.
        ReportCase{"OutputOpenForReadingOnly", InputKind::pipe, "Ali\nVeli\n1985\n\n",
                   OutputKind::readOnlyFile, "", "", writeRefused},
        // The terminal ends a line with a lone line feed: Ctrl-Z right
        // before it ends input, with text before it or alone, even with
        // answers typed after it.
        ReportCase{"CtrlZAndEnterAtTerminal", InputKind::terminal, typedCtrlZ + "\nVeli\n1985\n\n",
                   OutputKind::terminal, upToFirstPrompt() + crlf, crlf, endOfFileAtRead},
        ReportCase{"TextThenCtrlZAndEnterAtTerminal", InputKind::terminal,
                   "Ali" + typedCtrlZ + "\nVeli\n1985\n\n", OutputKind::terminal,
                   upToFirstPrompt() + crlf, crlf, endOfFileAtRead}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// Writes into a pipe nobody reads are short writes the program ignores; it
// must neither be killed by the broken pipe nor report anything.
TEST(BrokenOutputPipeTest, RunEndsNormally) {
  RunResult result = runProgram(
      RunOptions().from(InputKind::pipe, "Ali\nVeli\n1985\n\n").to(OutputKind::pipeWithoutReader));

  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.signal, 0);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
}

// A file that may grow no further (RLIMIT_FSIZE) is a full device to
// whoever reads it: the file ends with what the record crossing the limit
// could write, the report and status are those of a full disk, and the
// program is not killed, whether it started with SIGXFSZ at its default or
// ignored.
TEST(FileSizeLimitTest, IsAFullDevice) {
  const std::string whole = redirectedUpToReply() + crlf;
  for (long limit : {0L, 300L}) {
    for (bool signalIgnored : {false, true}) {
      RunResult result = runProgram(RunOptions()
                                        .from(InputKind::pipe, "Ali\nVeli\n1985\n\n")
                                        .to(OutputKind::regularFile)
                                        .limitFileSize(limit, signalIgnored));
      std::string what = std::to_string(limit) + " bytes, SIGXFSZ " +
                         (signalIgnored ? "ignored" : "at its default");
      ASSERT_FALSE(result.timedOut) << what;
      EXPECT_EQ(result.signal, 0) << what;
      EXPECT_EQ(result.standardOutput, whole.substr(0, static_cast<size_t>(limit))) << what;
      EXPECT_EQ(result.standardError, deviceFull) << what;
      EXPECT_EQ(result.exitStatus, 1) << what;
    }
  }
}

// A closed standard output is an invalid descriptor, not a refused one:
// the run goes on silently, as with a reader that went away.
TEST(ClosedOutputTest, RunEndsNormally) {
  RunResult result =
      runProgram(RunOptions().from(InputKind::pipe, "Ali\nVeli\n1985\n\n").to(OutputKind::closed));

  ASSERT_FALSE(result.timedOut);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
}

}  // namespace
}  // namespace e2e
