// The reports of the errors a greeting run can end with: exact bytes on
// standard error, status 1, and the exit-time line end after the report.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialog/run_in_process.h"
#include "runtime/report_texts.h"

namespace {

std::string report(const std::string& head, const std::string& text) {
  return "\r\nrun-time error " + head + "\r\n- " + text + "\r\n";
}

struct ErrorCase {
  const char* what;
  std::function<void(FakeHost&)> setUp;
  std::string expectedReport;
};

TEST(ErrorReports, EveryInputErrorOfARun) {
  auto redirected = [](std::string input) { return [input](FakeHost& h) { h.feed(input); }; };
  auto typed = [](std::initializer_list<std::string> lines) {
    std::vector<std::string> copy(lines);
    return [copy](FakeHost& h) {
      h.useTerminal();
      for (const std::string& line : copy)
        h.typeLine(line);
    };
  };
  // A pipe whose writer pauses: each piece is what one read can get at most.
  auto piped = [](std::initializer_list<std::string> pieces) {
    std::vector<std::string> copy(pieces);
    return [copy](FakeHost& h) {
      for (const std::string& piece : copy)
        h.feed(piece);
    };
  };
  auto year = [&](std::string value) { return redirected("Ali\nVeli\n" + value + "\n\n"); };
  const ErrorCase cases[] = {
      {"end of input at the first prompt", redirected(""), endOfFileReport},
      {"end of input at the second prompt", redirected("Ali\n"), endOfFileReport},
      {"end of input at the third prompt", redirected("Ali\nVeli\n"), endOfFileReport},
      {"end of input at a terminal", typed({"Ali\n"}), endOfFileReport},
      {"Ctrl-Z before the line end of a block", redirected("Ali\n\x1a\r\n"), endOfFileReport},
      // Valid lines follow each Ctrl-Z, so only the Ctrl-Z can end the run
      // at the first prompt; any other byte tested would let it go on.
      {"Ctrl-Z before CR LF in a block from a pipe", piped({"Ali\n\x1a\r\n", "Veli\n1985\n\n"}),
       endOfFileReport},
      {"Ctrl-Z and Enter after text at a terminal", typed({"Ali\x1a\n", "Veli\n", "1985\n", "\n"}),
       endOfFileReport},
      {"Ctrl-Z and Enter alone at a terminal", typed({"\x1a\n", "Veli\n", "1985\n", "\n"}),
       endOfFileReport},
      {"Ctrl-Z before CR LF at a terminal that ends lines so",
       typed({"Ali\x1a\r\n", "Veli\r\n", "1985\r\n", "\r\n"}), endOfFileReport},
      {"read failure", [](FakeHost& h) { h.failRead(); },
       report("F6500: READ(CON)", "file not open for reading or file locked")},
      {"terminal line of 132 characters", typed({std::string(132, 'a') + "\n"}),
       report("F6407: READ(CON)", "terminal buffer overflow")},
      {"year not an integer", year("abc"), report("F6101: READ(CON)", "invalid INTEGER")},
      {"year too large", year("99999999999"),
       report("F6100: READ(CON)", "INTEGER overflow on input")},
      {"two radix marks", year("16#1#2"), report("F6302: READ(CON)", "multiple radix specifiers")},
      {"radix 1", year("1#1"), report("F6303: READ(CON)", "illegal radix specifier")},
      {"repeat count 0", year("0*5"),
       report("F6502: READ(CON)", "positive integer expected in repeat field")},
      {"two repeat counts", year("2*3*5"), report("F6503: READ(CON)", "multiple repeat field")},
      {"quoted year", year("'1985'"), report("F6504: READ(CON)", "invalid number in input")},
      {"input ends before the pause reply", redirected("Ali\nVeli\n1985\n"),
       report("F6501: WRITE(CON)", "end of file encountered")},
  };
  for (const ErrorCase& c : cases) {
    FakeHost host;
    c.setUp(host);
    EXPECT_EQ(runGreeting(host), 1) << c.what;
    EXPECT_EQ(host.err, c.expectedReport) << c.what;
    // A line is open when the run stops, so exit ends it after the report.
    ASSERT_GE(host.combined.size(), c.expectedReport.size() + 2) << c.what;
    EXPECT_EQ(host.combined.substr(host.combined.size() - c.expectedReport.size() - 2),
              c.expectedReport + "\r\n")
        << c.what;
    EXPECT_EQ(host.liveAllocations(), 0u) << c.what;
  }
}

TEST(ErrorReports, TerminalLineOf131CharactersFits) {
  FakeHost host;
  host.useTerminal();
  host.typeLine(std::string(131, 'a') + "\n");
  host.typeLine("Veli\n");
  host.typeLine("1985\n");
  host.typeLine("\n");
  EXPECT_EQ(runGreeting(host), 0);
  EXPECT_EQ(host.err, "");
}

// Ctrl-Z anywhere but right before Enter is an ordinary byte at a
// terminal: it stays in the first name, and the run ends normally.
TEST(ErrorReports, CtrlZInsideATerminalLineIsData) {
  for (const char* first : {"Al\x1ai\n", "Ali\x1a \n"}) {
    FakeHost host;
    host.useTerminal();
    for (const char* line : {first, "Veli\n", "1985\n", "\n"})
      host.typeLine(line);
    EXPECT_EQ(runGreeting(host), 0) << first;
    EXPECT_EQ(host.err, "") << first;
  }
}

TEST(ErrorReports, NoGreetingAfterABadYear) {
  FakeHost host;
  host.feed("Ali\nVeli\nabc\n");
  EXPECT_EQ(runGreeting(host), 1);
  EXPECT_EQ(host.out.find("Merhaba"), std::string::npos);
}

}  // namespace

namespace {

TEST(ErrorReports, WriteFailuresOfStandardOutput) {
  struct Case {
    HostError failure;
    int32_t status;
    std::string report;
  } cases[] = {
      {HostError::noSpace, 1, report("F6422: WRITE(CON)", "no space left on device")},
      {HostError::accessDenied, 1,
       report("F6421: WRITE(CON)", "file read-only or locked against writing")},
      {HostError::other, 0, ""},  // a reader that went away, say: the run goes on
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.feed("Ali\nVeli\n1985\n\n");
    host.failWrites(standardOutput, c.failure);
    EXPECT_EQ(runGreeting(host), c.status);
    EXPECT_EQ(host.err, c.report);
    EXPECT_EQ(host.liveAllocations(), 0u);
  }
}

}  // namespace
