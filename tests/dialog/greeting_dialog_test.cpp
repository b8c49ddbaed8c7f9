// The whole greeting run in-process: the worked examples at a terminal and
// redirected, the age, and the reports that end a run early.
#include "dialog/greeting_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog/run_in_process.h"
#include "dialog/transcript.h"

namespace {

using namespace transcript;

// A whole redirected run: up to the pause's reply, then the exit-time line
// end.
std::string redirectedRun(const std::string& greeting) {
  return redirectedUpToReply(greeting) + crlf;
}

TEST(GreetingDialog, InteractiveWorkedExample) {
  FakeHost host;
  host.useTerminal();
  for (const char* line : {"Ali\n", "Veli\n", "1985\n", "\n"})
    host.typeLine(line);
  EXPECT_EQ(runGreeting(host), 0);
  EXPECT_EQ(host.out, interactiveUpToReply("Ali Veli             (yasiniz          19)") + crlf);
  EXPECT_EQ(host.err, "");
  EXPECT_EQ(host.liveAllocations(), 0u);
}

TEST(GreetingDialog, RedirectedWorkedExample) {
  for (const char* input : {"Ali\nVeli\n1985\n\n", "Ali\r\nVeli\r\n1985\r\n\r\n"}) {
    FakeHost host;
    host.feed(input);
    EXPECT_EQ(runGreeting(host), 0);
    EXPECT_EQ(host.out, redirectedRun("Ali Veli             (yasiniz          19)"));
    EXPECT_EQ(host.err, "");
    EXPECT_EQ(host.liveAllocations(), 0u);
  }
}

TEST(GreetingDialog, NamesAndAges) {
  struct Case {
    std::string input;
    std::string greeting;
  } cases[] = {
      {"Ali\nVeli\n2004\n\n", "Ali Veli             (yasiniz           0)"},
      {"Ali\nVeli\n2010\n\n", "Ali Veli             (yasiniz          -6)"},
      {"Ali\nVeli\n0\n\n", "Ali Veli             (yasiniz        2004)"},
      {"Ali\nVeli\n2147483647\n\n", "Ali Veli             (yasiniz -2147481643)"},
      {"Ali\nVeli\n-2147483648\n\n", "Ali Veli             (yasiniz -2147481644)"},
      {"Abcdefghij\nKlmnopqrst\n1985\n\n", "Abcdefghij Klmnopqrs (yasiniz          19)"},
      {"' '\nVeli\n1985\n\n", " Veli                (yasiniz          19)"},
      // A null first name leaves its zero bytes, which are not blanks.
      {",\nVeli\n1985\n\n", std::string(10, '\0') + " Veli     " + " (yasiniz          19)"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.feed(c.input);
    EXPECT_EQ(runGreeting(host), 0) << c.input;
    EXPECT_EQ(host.out, redirectedRun(c.greeting)) << c.input;
  }
}

}  // namespace
