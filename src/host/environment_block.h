// The environment block a Windows process receives: "NAME=value" entries,
// each ending with a zero byte, and one more zero byte after the last.
// Entries that begin with "=" are the platform's own bookkeeping (the
// current directory of each drive, the last exit code) and stay out of the
// list the program looks its variables up in.
//
// Walking the block is plain byte work with no platform type, so that it
// is compiled, tested and fuzzed on every platform; the Win32 host builds
// its environment list with it.  The list points into the block, which
// stays as the platform handed it.
#pragma once

#include <cstddef>

// The bytes of a block up to and including its closing zero byte (at
// least 1).  The platform promises that closing byte, so this is the one
// walk that is not bounded.
size_t environmentBlockSize(const char* block);

// How many pointers the list of the block's entries needs, its nullptr end
// included.  Only the first `size` bytes are read: an entry that reaches
// them without its zero byte is not an entry, and nothing after the first
// empty entry (the closing zero byte) is one either.
size_t environmentListRoom(const char* block, size_t size);

// Writes the entries' addresses to `list`, which holds
// environmentListRoom(block, size) pointers, then nullptr; returns the
// count of entries.
size_t listEnvironment(const char* block, size_t size, const char** list);
