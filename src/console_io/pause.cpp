// The closing pause: ends the open output line, shows its message, reads
// one reply line and runs it as a command when it holds text.  It is not a
// statement: it writes straight to standard output and reports a failed
// read under the kind of the statement that ran last.
#include "console_io/pause.h"

#include <cstring>

#include "console_io/command.h"
#include "console_io/console_input.h"
#include "host/host.h"
#include "runtime/console_write.h"
#include "runtime/process.h"

namespace {

constexpr int32_t replyLimit = 128;
constexpr char defaultPrompt[] = "Pause - Please enter a blank line (to continue) or a DOS command.\r\n";

// A reply line: up to 128 characters and the terminator the command
// interpreter needs.
struct Reply {
  char text[replyLimit + 1];
  int32_t length = 0;

  void add(char c) {
    if (length < replyLimit)
      text[length++] = c;
  }
};

void showPrompt(ConsoleLayer& io, const FixedText* message) {
  if (message == nullptr) {
    consoleWrite(io.host(), standardOutput, defaultPrompt, sizeof defaultPrompt - 1);
    return;
  }
  // The message and its line end go out in one write.
  int32_t length = message->length > 0 ? message->length : 0;
  char* line = static_cast<char*>(io.process().allocateOrRaise(static_cast<size_t>(length) + 2));
  std::memcpy(line, message->characters, static_cast<size_t>(length));
  line[length] = '\r';
  line[length + 1] = '\n';
  consoleWrite(io.host(), standardOutput, line, length + 2);
  io.process().release(line);
}

// At a terminal each read hands over one typed line.  A full block without
// a line feed means the line goes on; a short one without it means input
// ended there.  End of input or a failed read leaves the reply as it is.
void readTerminalReply(ConsoleLayer& io, Reply& reply) {
  char block[consoleBufferSize];
  bool lineEnded = false;
  for (;;) {
    int32_t n = io.host().readBytes(standardInput, block, consoleBufferSize);
    if (n <= 0)
      return;
    for (int32_t i = 0; i < n; ++i) {
      if (block[i] == '\r' || block[i] == '\n')
        lineEnded = true;
      if (!lineEnded)
        reply.add(block[i]);
    }
    if (lineEnded || n < consoleBufferSize)
      return;
  }
}

// From a file or a pipe the reply continues where the last input statement
// left off.  A line feed ends it; so does a carriage return, together with
// the one byte after it.
void readRedirectedReply(ConsoleLayer& io, Reply& reply) {
  Unit& unit = *io.consoleInputUnit();
  for (;;) {
    char c = nextRecordChar(io, unit);
    if (c == '\n')
      return;
    if (c == '\r') {
      nextRecordChar(io, unit);
      return;
    }
    reply.add(c);
  }
}

int32_t trimmedReplyLength(const Reply& reply) {
  int32_t n = reply.length;
  while (n > 0 && (reply.text[n - 1] == ' ' || reply.text[n - 1] == '\t'))
    --n;
  return n;
}

}  // namespace

void pause(ConsoleLayer& io, const FixedText* message) {
  // The line stays marked open, so exit still ends it once more.
  Unit* output = io.consoleOutputUnit();
  if (output != nullptr && output->line == LineState::open)
    consoleWrite(io.host(), standardOutput, "\r\n", 2);
  showPrompt(io, message);

  Reply reply;
  if (io.stdinIsConsole())
    readTerminalReply(io, reply);
  else
    readRedirectedReply(io, reply);
  reply.length = trimmedReplyLength(reply);
  reply.text[reply.length] = '\0';
  if (reply.length > 0)
    runCommand(io.process(), reply.text);
}
