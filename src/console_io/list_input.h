// List-directed input values: splitting the bytes of the input records
// into values (blanks, commas, slash, line ends, quoted and parenthesised
// values, repeat counts, null values), assigning them to character and
// 32-bit integer items, and the conversion of text to an integer with its
// radix notation.
#pragma once

#include <cstdint>

#include "console_io/console_layer.h"

enum class IntegerParseStatus { ok, overflow, multipleRadix, illegalRadix, invalid };

struct IntegerParse {
  IntegerParseStatus status;
  int32_t value;  // meaningful with ok
};

// Converts a zero-terminated text; a Ctrl-Z ends the decimal part.
IntegerParse parseInteger(const char* text);

// parseInteger, raising the matching run-time error unless the text is an
// integer.
int32_t convertInteger(ConsoleLayer& io, const char* text);

// Scans values for the items [s.itemsRead, s.itemCount) of the statement.
// `starting` resets the scanning state.
void executeListRead(ConsoleLayer& io, Unit& unit, IoStatement& s, StatementItem* items,
                     bool starting);

// Ends the statement's record, unless the last value already ended it;
// `starting` for a statement with no items, whose end is its first step.
void finishListRead(ConsoleLayer& io, Unit& unit, const IoStatement& s, bool starting);
