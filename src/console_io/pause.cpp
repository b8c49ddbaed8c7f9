// The closing pause: ends the open output line, shows its message, reads
// one reply line and runs it as a command when it holds text.  It is not a
// statement: it writes straight to standard output, and redirected input
// that ends or fails before the reply is reported under the kind of the
// statement that ran last; at a terminal either is an empty reply.
#include "console_io/pause.h"

#include <cstring>

#include "console_io/command.h"
#include "console_io/console_input.h"
#include "host/host.h"
#include "runtime/console_write.h"
#include "runtime/process.h"
#include "runtime/raise.h"

namespace {

constexpr int32_t replyLimit = 128;
// What a prompt may take on the stack: the line end owed to an open line,
// the message and its line end.
constexpr int32_t promptRoom = 256;
constexpr char defaultPrompt[] =
    "Pause - Please enter a blank line (to continue) or a DOS command.\r\n";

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

// The line end owed to an open line, the message and its own line end go
// out in one write, laid out on the stack when they fit there.  A longer
// message takes a block from the heap, after the owed line end has gone
// out on its own (so that it is written even when the block cannot be had).
void showPrompt(ConsoleLayer& io, const FixedText* message, bool endOpenLine) {
  const char* text = defaultPrompt;
  int32_t length = sizeof defaultPrompt - 1;
  int32_t lineEnd = 0;
  if (message != nullptr) {
    text = message->characters;
    length = message->length > 0 ? message->length : 0;
    lineEnd = 2;
  }
  char nearby[promptRoom];
  char* line = nearby;
  int32_t size = 0;
  if (endOpenLine && length + lineEnd + 2 > promptRoom) {
    consoleWrite(io.host(), standardOutput, "\r\n", 2);
    endOpenLine = false;
  }
  if (endOpenLine) {
    line[size++] = '\r';
    line[size++] = '\n';
  }
  if (size + length + lineEnd > promptRoom)
    line = static_cast<char*>(
        allocateOrRaise(io.process(), static_cast<size_t>(length) + static_cast<size_t>(lineEnd)));
  std::memcpy(line + size, text, static_cast<size_t>(length));
  size += length;
  if (lineEnd > 0) {
    line[size++] = '\r';
    line[size++] = '\n';
  }
  consoleWrite(io.host(), standardOutput, line, size);
  if (line != nearby)
    io.process().release(line);
}

// At a terminal the reply is one whole line, gathered whatever mode the
// terminal is in; a block that fills up means the line goes on.  Only a
// line end completes the reply: when input ends or a read fails first, even
// after a full block of the line, the reply is empty and nothing is run.
void readTerminalReply(ConsoleLayer& io, Reply& reply) {
  char block[consoleBufferSize];
  bool lineEnded = false;
  for (;;) {
    GatheredBlock gathered = gatherInputBlock(io, block);
    if (gathered.end == BlockEnd::endOfInput || gathered.end == BlockEnd::failed) {
      reply.length = 0;
      return;
    }
    for (int32_t i = 0; i < gathered.count; ++i) {
      if (block[i] == '\r' || block[i] == '\n')
        lineEnded = true;
      if (!lineEnded)
        reply.add(block[i]);
    }
    if (gathered.end == BlockEnd::lineEnd)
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

// The command interpreter is handed a zero-terminated text, so the command
// ends at the reply's first zero byte; what is blank up to there is no
// command at all.
int32_t commandLength(const Reply& reply) {
  const void* zero = std::memchr(reply.text, '\0', static_cast<size_t>(reply.length));
  int32_t n = zero != nullptr ? static_cast<int32_t>(static_cast<const char*>(zero) - reply.text)
                              : reply.length;
  while (n > 0 && (reply.text[n - 1] == ' ' || reply.text[n - 1] == '\t'))
    --n;
  return n;
}

}  // namespace

void pause(ConsoleLayer& io, const FixedText* message) {
  // The line stays marked open, so exit still ends it once more.
  Unit* output = io.consoleOutputUnit();
  showPrompt(io, message, output != nullptr && output->line == LineState::open);

  Reply reply;
  if (io.stdinIsConsole())
    readTerminalReply(io, reply);
  else
    readRedirectedReply(io, reply);
  reply.length = commandLength(reply);
  reply.text[reply.length] = '\0';
  if (reply.length > 0) {
    // The command reads standard input on from the line after the reply.
    giveBackReadAhead(io);
    runCommand(io.process(), reply.text);
  }
}
