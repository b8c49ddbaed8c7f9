// Console input records.
#include "console_io/console_input.h"

#include "console_io/list_output.h"
#include "host/host.h"
#include "runtime/process.h"
#include "runtime/raise.h"

char nextRecordChar(ConsoleLayer& io, Unit& unit) {
  if (unit.record.usedUp())
    return refillRecordBuffer(io, unit);
  return unit.record.next();
}

namespace {

// How standard input is cut into blocks.  A terminal hands over one typed
// line per block, and so does a pipe: what one read of a pipe returns
// depends on when its writer wrote, so reading it line by line keeps the
// records, and the end-of-input rule, a matter of the bytes alone.  A file
// is read in whole blocks.
struct LineRule {
  bool linePerBlock;
  bool carriageReturnEnds;  // a terminal whose Enter is a lone CR
};

LineRule lineRuleOf(ConsoleLayer& io) {
  Process& process = io.process();
  return {process.stdinIsConsole() || process.stdinIsPipe(), process.stdinEnterIsCarriageReturn()};
}

bool endsLine(char c, LineRule rule) { return c == '\n' || (c == '\r' && rule.carriageReturnEnds); }

// The index just past the first line end in block[from, to), or -1.
int32_t pastFirstLineEnd(const char* block, int32_t from, int32_t to, LineRule rule) {
  if (!rule.carriageReturnEnds) {
    const void* lineFeed = std::memchr(block + from, '\n', static_cast<size_t>(to - from));
    return lineFeed == nullptr
               ? -1
               : static_cast<int32_t>(static_cast<const char*>(lineFeed) - block) + 1;
  }
  for (int32_t i = from; i < to; ++i) {
    if (endsLine(block[i], rule))
      return i + 1;
  }
  return -1;
}

// Where CR alone ends a line, the LF of a CR LF pair (pasted text, or a
// front end that forwards both) may arrive in the read after the CR's, or
// wait in the carry behind it; it belongs to the line the CR ended, not to
// an empty one of its own.
void dropLineFeedInCarry(InputCarry& carry, bool lineFeedMayFollow) {
  if (lineFeedMayFollow && carry.count() > 0 && carry.bytes()[0] == '\n')
    carry.dropFirst();
}

// Drops a LF that a read brought at `at` right after a line ended at CR;
// returns the count of bytes left of the read.
int32_t dropLineFeedInRead(char* at, int32_t n, bool lineFeedMayFollow) {
  if (!lineFeedMayFollow || at[0] != '\n')
    return n;
  std::memmove(at, at + 1, static_cast<size_t>(n - 1));
  return n - 1;
}

// Moves the carried bytes, up to and including their first line end, to
// the start of the block.
int32_t takeCarriedLine(InputCarry& carry, char* block, LineRule rule) {
  if (carry.count() == 0)
    return 0;  // mostly: nothing came ahead of its turn
  int32_t taken = pastFirstLineEnd(carry.bytes(), 0, carry.count(), rule);
  if (taken < 0)
    taken = carry.count();
  carry.moveOut(block, taken);
  return taken;
}

// A block of one line ends at the first line end; whatever the same read
// brought after it is kept for the records that follow.  A read happens
// only once the carry is used up and asks for no more than the block's
// free room, so what is kept always fits the carry.
int32_t keepLinesAfterTheFirst(InputCarry& carry, char* block, int32_t from, int32_t count,
                               LineRule rule) {
  int32_t end = pastFirstLineEnd(block, from, count, rule);
  if (end < 0)
    return count;
  carry.keep(block + end, count - end);
  return end;
}

// Whether the block ends the input.  A block of one line does when Ctrl-Z
// is the last byte before its line end (LF, CR LF, or the lone CR of a
// terminal whose Enter is CR); that byte may sit at the end of the block
// before, when a long line from a pipe came in several.  A block from a
// file does when Ctrl-Z is its third-last byte (the byte before a CR LF).
bool blockEndsInput(const char* block, int32_t n, LineRule rule, const InputCarry& carry,
                    bool continuesLine) {
  if (!rule.linePerBlock)
    return n > 2 && block[n - 3] == ctrlZ;
  if (!endsLine(block[n - 1], rule))
    return false;
  auto at = [&](int32_t i) -> char {
    if (i >= 0)
      return block[i];
    return continuesLine && i >= -2 ? carry.tail(2 + i) : '\0';
  };
  int32_t before = block[n - 1] == '\n' && at(n - 2) == '\r' ? n - 3 : n - 2;
  return at(before) == ctrlZ;
}

}  // namespace

GatheredBlock gatherInputBlock(ConsoleLayer& io, char* block) {
  InputCarry& carry = io.inputCarry();
  LineRule rule = lineRuleOf(io);
  bool lineFeedMayFollow = carry.takeLineFeedMayFollow();
  if (carry.count() > 0) {
    dropLineFeedInCarry(carry, lineFeedMayFollow);
    lineFeedMayFollow = false;
  }
  int32_t count = takeCarriedLine(carry, block, rule);
  for (;;) {
    if (count > 0 && endsLine(block[count - 1], rule)) {
      if (block[count - 1] == '\r')
        carry.lineEndedAtCarriageReturn();
      return {count, BlockEnd::lineEnd};
    }
    if (count == consoleBufferSize)
      return {count, BlockEnd::full};
    int32_t n = io.host().readBytes(standardInput, block + count, consoleBufferSize - count);
    if (n <= 0)
      return {count, n == 0 ? BlockEnd::endOfInput : BlockEnd::failed};
    n = dropLineFeedInRead(block + count, n, lineFeedMayFollow);
    lineFeedMayFollow = false;
    count = rule.linePerBlock ? keepLinesAfterTheFirst(carry, block, count, count + n, rule)
                              : count + n;
  }
}

char refillRecordBuffer(ConsoleLayer& io, Unit& unit) {
  InputCarry& carry = io.inputCarry();
  RecordBuffer& record = unit.record;
  GatheredBlock gathered = gatherInputBlock(io, record.bytes());
  int32_t n = gathered.count;
  record.hold(n);
  carry.holdBlockFromInput(n);
  bool lineOwed = carry.takeLineOwed();
  if (n == 0 && lineOwed) {
    // Input ended right after a full block that stopped inside a line: that
    // line still gets its end, and end of input comes with the next read.
    record.append('\n');
    return record.next();
  }
  if (n == 0 && gathered.end == BlockEnd::failed)
    raiseRuntimeError(io.process(), fileNotOpenForReading, io.currentKind());
  if (n == 0) {
    unit.atEndOfFile = true;
    raiseRuntimeError(io.process(), endOfFileEncountered, io.currentKind());
  }
  LineRule rule = lineRuleOf(io);
  bool lineEnded = endsLine(record.bytes()[n - 1], rule);
  // A block that input ended in the middle of a line (the last line of a
  // file without its terminator) still ends a record there.
  if (n < record.capacity() && !lineEnded)
    record.append('\n');
  // A terminal line is gathered whole, so a full block that does not end
  // the line means the line is longer than a record can hold.
  if (n == record.capacity() && !lineEnded && io.stdinIsConsole())
    raiseRuntimeError(io.process(), terminalBufferOverflow, io.currentKind());
  if (blockEndsInput(record.bytes(), n, rule, carry, lineOwed)) {
    unit.atEndOfFile = true;
    raiseRuntimeError(io.process(), endOfFileEncountered, io.currentKind());
  }
  if (n == record.capacity() && !lineEnded)
    carry.oweLineEnd(record.bytes() + n);
  return record.next();
}

namespace {

// Drops the bytes of the unit up to and including the next line feed,
// searching what the buffer holds at once and refilling it as needed.
// Mostly the line feed is the next byte.
void skipPastLineFeed(ConsoleLayer& io, Unit& unit) {
  RecordBuffer& record = unit.record;
  if (!record.usedUp() && record.peek() == '\n') {
    record.next();
    return;
  }
  for (;;) {
    int32_t left = record.left();
    if (left > 0) {
      const char* from = record.rest();
      const void* lineFeed = std::memchr(from, '\n', static_cast<size_t>(left));
      if (lineFeed != nullptr) {
        record.advance(static_cast<int32_t>(static_cast<const char*>(lineFeed) - from) + 1);
        return;
      }
      record.useUp();
    }
    if (refillRecordBuffer(io, unit) == '\n')
      return;
  }
}

}  // namespace

void finishInputRecord(ConsoleLayer& io, Unit& unit) {
  if (io.stdinIsConsole()) {
    if (unit.record.atStart() && unit.record.empty())
      refillRecordBuffer(io, unit);  // wait for a whole line, and drop it
    unit.record.reset();
  } else {
    skipPastLineFeed(io, unit);
  }
  unit.line = LineState::none;
}

void giveBackReadAhead(ConsoleLayer& io) {
  Unit* unit = io.consoleInputUnit();
  if (unit == nullptr || io.stdinIsConsole() || io.process().stdinIsPipe())
    return;  // nothing there takes bytes back: no call needed to learn it
  InputCarry& carry = io.inputCarry();
  int32_t unused = carry.blockFromInput() - unit->record.position();
  if (unused <= 0 || !io.host().giveBackInput(standardInput, unused))
    return;
  // The line the block stopped in goes on in standard input, so the unit
  // owes it no end of its own.
  unit->record.reset();
  carry.holdBlockFromInput(0);
  carry.takeLineOwed();
}

void beginConsoleInput(ConsoleLayer& io, Unit& unit) {
  if (unit.line == LineState::open && !unit.controlDone)
    writeCarriageControl(io, unit, ' ');
  if (unit.line == LineState::open) {
    // Output text left in the shared buffer must never be read as input.
    // (Its position is at the start already: every record written puts it
    // there.)
    unit.controlDone = false;
    unit.record.reset();
  }
}
