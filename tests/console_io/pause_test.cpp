// The closing pause: its prompt, the reply it reads from a terminal or
// from redirected input, and which replies are run as commands.
#include "console_io/pause.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console_io/layer_fixture.h"

namespace {

const std::string defaultPrompt =
    "Pause - Please enter a blank line (to continue) or a DOS command.\r\n";

TEST(Pause, PromptVariants) {
  struct Case {
    const char* what;
    std::optional<std::string> message;
    bool lineOpen;
    std::string expected;
  } cases[] = {
      {"message after an open line", std::string("Bye"), true, "line\r\nBye\r\n"},
      {"message with no line open", std::string("Bye"), false, "Bye\r\n"},
      {"present message of length 0", std::string(""), true, "line\r\n\r\n"},
      {"no message", std::nullopt, true, "line\r\n" + defaultPrompt},
  };
  for (const Case& c : cases) {
    LayerSession s;
    s.host.feed("\n");
    s.start();
    if (c.lineOpen)
      writeTexts(*s.io, {"line"});
    std::string message = c.message.value_or("");
    FixedText text = textOf(message);
    pause(*s.io, c.message ? &text : nullptr);
    EXPECT_EQ(s.host.out, c.expected) << c.what;
    EXPECT_TRUE(s.host.started.empty()) << c.what;
  }
}

// The command the pause ran for the given input, or "" when it ran none.
std::string commandRunFor(const std::string& input, bool terminal) {
  LayerSession s;
  s.host.setPathExists("/bin/sh");
  if (terminal) {
    s.host.useTerminal();
    if (!input.empty())
      s.host.typeLine(input);
  } else {
    s.host.feed(input);
  }
  s.start();
  std::string message = "Bye";
  FixedText text = textOf(message);
  EXPECT_EQ(s.run([&](ConsoleLayer& io) { pause(io, &text); }), -1) << input;
  if (s.host.started.empty())
    return "";
  EXPECT_EQ(s.host.started.size(), 1u);
  return s.host.started[0].arguments.back();
}

TEST(Pause, RepliesThatRunACommand) {
  std::string longReply(200, 'x');
  longReply[127] = ' ';
  struct Case {
    std::string input;
    std::string command;
  } cases[] = {
      {"\n", ""},
      {"\r\n", ""},
      {" \t  \n", ""},
      {"x\n", "x"},
      {"  ls -l \t \n", "  ls -l"},
      {longReply + "\n", std::string(127, 'x')},  // cut at 128, then trimmed
      // The command ends at its first zero byte: blank up to there is none.
      {std::string("  \0rm x\n", 8), ""},
      {std::string("\0\n", 2), ""},
      {std::string("ab \0cd\n", 7), "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commandRunFor(c.input, false), c.command) << "redirected: " << c.input;
    EXPECT_EQ(commandRunFor(c.input, true), c.command) << "at a terminal: " << c.input;
  }
}

TEST(Pause, CarriageReturnEndsARedirectedReply) {
  EXPECT_EQ(commandRunFor("ab\rcd\n", false), "ab");
}

TEST(Pause, EndOfInputAtATerminalIsAnEmptyReply) {
  EXPECT_EQ(commandRunFor("", true), "");
  LayerSession s;
  s.host.useTerminal();
  s.host.failRead();
  s.start();
  pause(*s.io, nullptr);
  EXPECT_TRUE(s.host.started.empty());
  EXPECT_EQ(s.host.err, "");
}

// The command the pause ran when standard input hands over `reads`, one
// step per read, or "" when it ran none.
std::string commandRunForReads(const std::vector<std::string>& reads, bool terminal,
                               bool thenFail = false) {
  LayerSession s;
  s.host.setPathExists("/bin/sh");
  if (terminal)
    s.host.useTerminal();
  for (const std::string& read : reads) {
    if (terminal)
      s.host.typeLine(read);
    else
      s.host.feed(read);
  }
  if (thenFail)
    s.host.failRead();
  s.start();
  EXPECT_EQ(s.run([&](ConsoleLayer& io) { pause(io, nullptr); }), -1) << s.host.err;
  return s.host.started.empty() ? "" : s.host.started[0].arguments.back();
}

// At a terminal only a line end completes the reply, whatever each read
// hands over; input that ends or fails first, even after a full block of
// the line, runs nothing.  Redirected, a last line without its line end is
// still a whole reply.
TEST(Pause, ReplyIsAWholeLine) {
  const std::string block(132, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    bool terminal;
    bool thenFail;
    std::string command;
  } cases[] = {
      {"terminal key by key", {"e", "c", "h", "o", " ", "h", "i", "\n"}, true, false, "echo hi"},
      {"terminal, end of input in mid-line", {"echo hi"}, true, false, ""},
      {"terminal, end of input after a full block", {block}, true, false, ""},
      {"terminal, a read failing after a full block", {block}, true, true, ""},
      {"terminal, the line after a full block",
       {block, "yz\n"},
       true,
       false,
       std::string(128, 'x')},
      {"pipe writer pausing mid-line", {"ec", "ho hi\n"}, false, false, "echo hi"},
      {"redirected, end of input in mid-line", {"echo hi"}, false, false, "echo hi"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(commandRunForReads(c.reads, c.terminal, c.thenFail), c.command) << c.what;
}

// Keys typed ahead at a terminal that is not in line mode reach the program
// in one read; each record and the reply still get one line of it.
TEST(Pause, TypedAheadLinesReachTheReply) {
  LayerSession s;
  s.host.setPathExists("/bin/sh");
  s.host.useTerminal();
  s.host.typeLine("Ali\necho hi\nnever\n");
  s.start();
  std::string name(10, ' ');
  ASSERT_EQ(s.run([&](ConsoleLayer& io) {
    io.beginRead(defaultInputUnit);
    io.readText(textOf(name));
    io.endRead();
    pause(io, nullptr);
  }),
            -1);
  EXPECT_EQ(name, "Ali       ");
  ASSERT_EQ(s.host.started.size(), 1u);
  EXPECT_EQ(s.host.started[0].arguments.back(), "echo hi");
}

TEST(Pause, ReplyContinuesAfterTheLastInputStatement) {
  LayerSession s;
  s.host.setPathExists("/bin/sh");
  s.host.feed("Ali Veli\necho one\necho two\n");
  s.start();
  std::string name(10, ' ');
  s.io->beginRead(defaultInputUnit);
  s.io->readText(textOf(name));
  s.io->endRead();
  pause(*s.io, nullptr);
  ASSERT_EQ(s.host.started.size(), 1u);
  EXPECT_EQ(s.host.started[0].arguments.back(), "echo one");
}

}  // namespace
