// The closing pause: its prompt, the reply it reads from a terminal or
// from redirected input, and which replies are run as commands.
#include "console_io/pause.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/layer_fixture.h"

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
