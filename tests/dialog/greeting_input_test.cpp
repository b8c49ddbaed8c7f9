// How standard input becomes records, whole runs in-process: a pipe is read
// line by line, so where its writer paused never changes the outcome, and a
// terminal whose Enter is a lone CR ends each typed line there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/run_in_process.h"
#include "dialog/transcript.h"
#include "runtime/report_texts.h"

namespace {

struct RunOutcome {
  int32_t status;
  std::string out;
  std::string err;
  std::vector<std::string> commands;  // the replies run as commands
};

RunOutcome runWith(FakeHost& host) {
  host.setPathExists("/bin/sh");
  RunOutcome outcome{runGreeting(host), host.out, host.err, {}};
  for (const StartedProgram& program : host.started)
    outcome.commands.push_back(program.arguments.back());
  EXPECT_EQ(host.liveAllocations(), 0u);
  return outcome;
}

// The bytes cut as a writer might hand them over: all at once, a line per
// write, a byte per write.
std::vector<std::vector<std::string>> writerTimings(const std::string& bytes) {
  std::vector<std::string> lines, singleBytes;
  for (size_t from = 0; from < bytes.size();) {
    size_t end = bytes.find('\n', from);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(from, end - from));
    from = end;
  }
  for (char c : bytes)
    singleBytes.push_back(std::string(1, c));
  return {{bytes}, lines, singleBytes};
}

RunOutcome runFromPipe(const std::vector<std::string>& writes) {
  FakeHost host;
  host.useInputPipe();
  for (const std::string& piece : writes)
    host.feed(piece);
  return runWith(host);
}

TEST(PipeInput, CtrlZIsDecidedByTheBytesAlone) {
  const std::string longLine(131, 'a');
  struct Case {
    const char* what;
    std::string bytes;
    int32_t status;
    const char* greetedName;  // in the greeting when the run goes on
  } cases[] = {
      {"Ctrl-Z before CR LF, lines after it", "Ali\x1a\r\nVeli\n1980\n\n", 1, nullptr},
      {"Ctrl-Z before a lone LF", "Ali\nVeli\x1a\n1980\n\n", 1, nullptr},
      {"Ctrl-Z alone on a line", "\x1a\r\nVeli\n1980\n\n", 1, nullptr},
      // The line end arrives in the block after the one that holds Ctrl-Z.
      {"Ctrl-Z ending a line longer than a block", longLine + "\x1a\r\nVeli\n1980\n\n", 1, nullptr},
      {"Ctrl-Z inside a line is data", "Al\x1ai\r\nVeli\n1980\n\n", 0, "Al\x1ai Veli"},
      {"Ctrl-Z before a blank is data", "Ali\x1a \nVeli\n1980\n\n", 0, "Ali\x1a Veli"},
      {"Ctrl-Z as the very last byte is data", "Ali\nVeli\n1980\n\x1a", 0, "Ali Veli"},
      // The CR is the block's last byte, its LF the next block's first.
      {"Ctrl-Z and CR ending a full block", std::string(130, 'a') + "\x1a\r\nVeli\n1980\n\n", 1,
       nullptr},
      // A CR that no LF follows ends no line here, so Ctrl-Z before it is
      // not before a line end.
      {"Ctrl-Z before a CR that no LF follows is data", "Ali\x1a\rx\nVeli\n1980\n\n", 0,
       "Ali\x1a Veli"},
      // The first line fills a block that ends in Ctrl-Z, CR; the empty
      // line after it must not be judged by that block's tail.
      {"a short line after a long one ends input only by its own bytes",
       std::string(130, 'a') + "\x1a\rx\n\nVeli\n1980\n\n", 0, "aaaaaaaaaa Veli"},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> timings = writerTimings(c.bytes);
    RunOutcome first = runFromPipe(timings[0]);
    EXPECT_EQ(first.status, c.status) << c.what;
    if (c.greetedName == nullptr) {
      EXPECT_EQ(first.err, endOfFileReport) << c.what;
      EXPECT_EQ(first.out.find("Merhaba"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(first.err, "") << c.what;
      EXPECT_NE(first.out.find(std::string("Merhaba ") + c.greetedName), std::string::npos)
          << c.what << ": " << first.out;
    }
    for (size_t t = 1; t < timings.size(); ++t) {
      RunOutcome other = runFromPipe(timings[t]);
      EXPECT_EQ(other.status, first.status) << c.what << ", timing " << t;
      EXPECT_EQ(other.out, first.out) << c.what << ", timing " << t;
      EXPECT_EQ(other.err, first.err) << c.what << ", timing " << t;
    }
  }
}

// A file is read in whole blocks: the same first line that ends input at a
// pipe is data when later lines share its block, and Ctrl-Z there ends
// input only as the block's third-last byte, whatever lines it ends.
TEST(FileInput, CtrlZKeepsTheBlockRule) {
  const std::string rest = "Veli\n1980\n\n";
  struct Case {
    const char* what;
    std::string bytes;
    int32_t status;
    const char* greetedName;
  } cases[] = {
      {"Ctrl-Z before CR LF, later lines in the block", "Ali\x1a\r\n" + rest, 0, "Ali\x1a Veli"},
      {"a file that is Ctrl-Z, CR, LF alone", "\x1a\r\n", 1, nullptr},
      {"Ctrl-Z the third-last byte of a full block", std::string(129, 'a') + "\x1a\r\n" + rest, 1,
       nullptr},
      {"Ctrl-Z and CR ending a full block, LF in the next",
       std::string(130, 'a') + "\x1a\r\n" + rest, 0, "aaaaaaaaaa Veli"},
      {"CR ending a full block, LF in the next", std::string(131, 'a') + "\r\n" + rest, 0,
       "aaaaaaaaaa Veli"},
      // The second line must not keep anything of the first's last block.
      {"a line longer than a block, then a short one", std::string(200, 'b') + "\nVeli\n1980\n\n",
       0, "bbbbbbbbbb Veli"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.feed(c.bytes);
    RunOutcome outcome = runWith(host);
    EXPECT_EQ(outcome.status, c.status) << c.what;
    if (c.greetedName == nullptr) {
      // Input ends at the first question, whose line exit ends.
      EXPECT_EQ(outcome.err, endOfFileReport) << c.what;
      EXPECT_EQ(outcome.out, transcript::upToFirstPrompt() + transcript::crlf) << c.what;
    } else {
      EXPECT_EQ(outcome.err, "") << c.what;
      EXPECT_NE(outcome.out.find(std::string("Merhaba ") + c.greetedName), std::string::npos)
          << c.what << ": " << outcome.out;
    }
  }
}

// The same typed keys with Enter as CR, read as a terminal in line mode,
// one key per read and typed ahead in one read, give the bytes of a
// terminal whose Enter is LF; so do lines ending in CR LF (pasted, or from
// a front end that forwards both), whether the LF comes in the CR's read
// or in the next one.
TEST(CarriageReturnTerminal, EnterIsCarriageReturn) {
  const std::vector<std::string> lines = {"Ali", "Veli", "1985", "echo hi"};
  FakeHost reference;
  reference.useTerminal();
  for (const std::string& line : lines)
    reference.typeLine(line + "\n");
  RunOutcome expected = runWith(reference);
  ASSERT_EQ(expected.status, 0);
  ASSERT_EQ(expected.commands, std::vector<std::string>{"echo hi"});

  std::string typed, pasted;
  for (const std::string& line : lines) {
    typed += line + "\r";
    pasted += line + "\r\n";
  }
  std::vector<std::vector<std::string>> reads(6);
  for (const std::string& line : lines)
    reads[0].push_back(line + "\r");
  for (char key : typed)
    reads[1].push_back(std::string(1, key));
  reads[2] = {typed};
  reads[3] = {pasted};
  for (char key : pasted)
    reads[4].push_back(std::string(1, key));
  // Each LF in the read after its CR, in front of the next line.
  reads[5] = {"Ali\r", "\nVeli\r", "\n1985\r", "\necho hi\r", "\n"};
  const char* names[] = {"line mode",         "key by key",       "typed ahead",
                         "pasted with CR LF", "CR LF key by key", "LF in the next read"};
  for (size_t i = 0; i < reads.size(); ++i) {
    FakeHost host;
    host.useTerminal();
    host.enterSendsCR = true;
    for (const std::string& read : reads[i])
      host.typeLine(read);
    RunOutcome outcome = runWith(host);
    EXPECT_EQ(outcome.status, 0) << names[i];
    EXPECT_EQ(outcome.out, expected.out) << names[i];
    EXPECT_EQ(outcome.err, "") << names[i];
    EXPECT_EQ(outcome.commands, expected.commands) << names[i];
  }
}

// The line rules of a terminal stay as they are with CR for Enter: 131
// characters fit, 132 overflow, Ctrl-Z right before Enter ends input.  A
// terminal that hands over LF for Enter does not end a line at CR.
TEST(CarriageReturnTerminal, LineRulesStay) {
  const std::string overflow =
      "\r\nrun-time error F6407: READ(CON)\r\n- terminal buffer overflow\r\n";
  struct Case {
    const char* what;
    bool enterSendsCR;
    std::string typed;  // typed ahead, in one read
    int32_t status;
    std::string report;
  } cases[] = {
      {"131 characters", true, std::string(131, 'a') + "\rVeli\r1985\r\r", 0, ""},
      // The CR is the block's last byte, its LF the first of the next read.
      {"131 characters, CR LF", true, std::string(131, 'a') + "\r\nVeli\r\n1985\r\n\r\n", 0, ""},
      {"Ctrl-Z before CR LF", true, "Ali\x1a\r\nVeli\r\n1985\r\n\r\n", 1, endOfFileReport},
      // Only the LF right after a CR goes with it: Ctrl-J on its own is an
      // empty line, which the name's read skips, so the run still goes on.
      {"Ctrl-J after CR LF", true, "Ali\r\n\nVeli\r1985\r\r", 0, ""},
      // Once a line has ended at LF, a LF after it is an empty line again:
      // here the pause's reply, so the line after it runs no command.
      {"Ctrl-J after a line that LF ended", true, "Ali\rVeli\r1985\n\necho hi\r", 0, ""},
      {"132 characters", true, std::string(132, 'a') + "\rVeli\r1985\r\r", 1, overflow},
      {"Ctrl-Z before Enter", true, "Ali\x1a\rVeli\r1985\r\r", 1, endOfFileReport},
      {"Ctrl-Z alone", true, "\x1a\rVeli\r1985\r\r", 1, endOfFileReport},
      {"Ctrl-Z inside the line", true, "Al\x1ai\rVeli\r1985\r\r", 0, ""},
      {"Ctrl-J still ends a line", true, "Ali\nVeli\r1985\n\r", 0, ""},
      // At a terminal whose Enter is LF the CRs are no line ends, so the
      // whole typed text is one line, the first name's.
      {"CR at an LF terminal", false, "Ali\rVeli\r1985\r\r", 1, endOfFileReport},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.useTerminal();
    host.enterSendsCR = c.enterSendsCR;
    host.typeLine(c.typed);
    RunOutcome outcome = runWith(host);
    EXPECT_EQ(outcome.status, c.status) << c.what;
    EXPECT_EQ(outcome.err, c.report) << c.what;
    EXPECT_TRUE(outcome.commands.empty()) << c.what << ": every reply is empty";
  }
}

}  // namespace
