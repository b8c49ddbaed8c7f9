// Console input records: fetching blocks of standard input into the unit's
// record buffer, delivering them a byte at a time, dropping the rest of a
// record at the end of a statement, and ending a shared console's open
// output line before the program waits for a reply.
#pragma once

#include "console_io/console_layer.h"

constexpr char ctrlZ = 26;

// How a block gathered from standard input ended.
enum class BlockEnd {
  lineEnd,     // its last byte is a line feed
  full,        // the block is full and the line goes on
  endOfInput,  // a read handed over nothing
  failed,      // a read failed
};

struct GatheredBlock {
  int32_t count;
  BlockEnd end;
};

// Fills `block` (consoleBufferSize bytes) from standard input, reading on
// after a short read until the block is full, ends with a line feed, or
// input ends or fails.  From a terminal or a pipe the block holds at most
// one line: bytes after its first line feed are kept for the next block.
GatheredBlock gatherInputBlock(ConsoleLayer& io, char* block);

// The next input byte of the unit, refilling the buffer when it is used up.
char nextRecordChar(ConsoleLayer& io, Unit& unit);

// Reads the next block of standard input into the buffer and returns its
// first byte.  Raises F6501 at end of input, F6500 when the read fails and
// F6407 when a terminal line does not fit the buffer.
char refillRecordBuffer(ConsoleLayer& io, Unit& unit);

// Positions the unit at the start of the next record and clears its
// output-line state.
void finishInputRecord(ConsoleLayer& io, Unit& unit);

// The line step taken once when an input statement starts executing.
void beginConsoleInput(ConsoleLayer& io, Unit& unit);

// Gives standard input back the bytes the console input unit read ahead
// and has not used, where it can take them back (a file), so that whoever
// reads it next, a started command or the next program after this one,
// starts right after the last byte used.  The unit then holds nothing, and
// reads on from wherever the next read finds standard input.  From a pipe,
// a socket or a terminal nothing can be given back: what the unit read
// stays its own.
void giveBackReadAhead(ConsoleLayer& io);
