// Fixed-length text values: characters padded on the right with blanks,
// carrying no terminator, their length travelling beside them.  The
// console layer reads and writes them and the dialog computes with them,
// so they sit below both, beside the heap the join draws on.
//
// A `FixedText` never owns its characters; the declared variable does.  A
// zero byte is an ordinary character and the blank (0x20) is the only pad.
#pragma once

#include <cstdint>
#include <initializer_list>

struct FixedText {
  char* characters;
  int32_t length;
};

// Positions first..last of a value, counted from 1.  A length below 1
// designates an empty piece.  Designation is unchecked: the positions are
// not tested against the value's length.
struct TextPiece {
  char* characters;  // the value's first character
  int32_t first;
  int32_t last;

  int32_t length() const { return last - first + 1 > 0 ? last - first + 1 : 0; }
  char* start() const { return characters + (first - 1); }
};

inline TextPiece wholeText(FixedText text) { return {text.characters, 1, text.length}; }

class Process;

// The length without trailing blanks (a tab is not a blank).
int32_t trimmedLength(FixedText text);

// Overwrites `target` from `source`, cutting or padding with blanks.  Safe
// when the two overlap.
void assignText(TextPiece target, TextPiece source);

// Overwrites `target` with the pieces joined in order, cut or padded with
// blanks.  The pieces are read before the target is written, so a piece may
// overlap the target.  The working buffer comes from the process heap; when
// it cannot be had, F6700 is raised.
void concatText(Process& process, TextPiece target, std::initializer_list<TextPiece> pieces);
