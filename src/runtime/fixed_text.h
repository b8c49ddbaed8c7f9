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
#include <optional>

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

// The checked designation of positions first..last of `value`, for
// programs that ask for substring checks (the dialog does not; only the
// tests reach it): it must lie inside the value,
// 1 <= first <= last <= length, so an empty piece is refused too.  Outside
// those bounds F6097 is raised under the run-time check kind; when that
// raise comes back (the error was handled, or the process is already
// ending) there is no piece.
std::optional<TextPiece> checkedPiece(Process& process, FixedText value, int32_t first,
                                      int32_t last);

// assignText on two checked designations.  When either is refused and the
// check comes back, the target is left as it was.
void assignCheckedText(Process& process, FixedText target, int32_t targetFirst, int32_t targetLast,
                       FixedText source, int32_t sourceFirst, int32_t sourceLast);

// Overwrites `target` with the pieces joined in order, cut or padded with
// blanks.  The pieces are read before the target is written, so a piece may
// overlap the target.  The working buffer comes from the process heap; when
// it cannot be had, F6700 is raised.
void concatText(Process& process, TextPiece target, std::initializer_list<TextPiece> pieces);
