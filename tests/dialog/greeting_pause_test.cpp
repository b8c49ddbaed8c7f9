// The closing pause in a whole run.
#include <gtest/gtest.h>

#include <string>

#include "dialog/run_in_process.h"

namespace {

// A file whose last line has no line end is read whole, also when the file
// ends exactly at the end of a block.
TEST(Pause, LastLineOfAFileWithoutItsLineEnd) {
  const std::string answers = "Ali\nVeli\n1985\n";
  for (size_t total : {131u, 132u, 264u}) {
    std::string reply = "echo HELLO";
    reply += std::string(total - answers.size() - reply.size(), ' ');
    FakeHost host;
    host.setPathExists("/bin/sh");
    host.feed(answers + reply);
    EXPECT_EQ(runGreeting(host), 0) << total << " bytes: " << host.err;
    ASSERT_EQ(host.started.size(), 1u) << total << " bytes";
    EXPECT_EQ(host.started[0].arguments.back(), "echo HELLO") << total << " bytes";
  }
}

// A file gives the command the lines after the reply, and is left just
// after the last byte the run used when it ends; a pipe or a terminal
// cannot take back what the run read ahead of the reply.
TEST(Pause, InputLeftForTheCommandAndAfterTheRun) {
  const std::string answers = "Ali\nVeli\n1985\n";
  enum class Kind { file, pipe, terminal };
  struct Case {
    const char* what;
    Kind kind;
    std::string reply;
    std::string commandReads;  // nothing when no command runs
    std::string leftAtTheEnd;
  } cases[] = {
      {"file, a command", Kind::file, "sort\n", "b\na\n", "b\na\n"},
      {"file, no command", Kind::file, "\n", "", "b\na\n"},
      {"pipe, a command", Kind::pipe, "sort\n", "", ""},
      {"terminal, a command", Kind::terminal, "sort\n", "", ""},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.setPathExists("/bin/sh");
    std::string input = answers + c.reply + "b\na\n";
    if (c.kind == Kind::terminal) {
      host.useTerminal();
      host.typeLine(input);  // typed ahead: one read hands it all over
    } else {
      if (c.kind == Kind::pipe)
        host.useInputPipe();
      host.feed(input);
    }
    EXPECT_EQ(runGreeting(host), 0) << c.what << ": " << host.err;
    if (c.reply != "\n") {
      ASSERT_EQ(host.started.size(), 1u) << c.what;
      EXPECT_EQ(host.started[0].input, c.commandReads) << c.what;
    }
    EXPECT_EQ(host.inputLeft(), c.leftAtTheEnd) << c.what;
  }
}

}  // namespace
