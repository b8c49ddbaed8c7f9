// List-directed output: the layout of one output statement's items in
// records, and the record writer of a formatted sequential unit with its
// carriage control, which is where line breaks come from.  A line break is
// written before a record, never after it, so a line stays open until the
// next record (or an input statement, the pause, or exit) ends it.
#pragma once

#include <cstdint>

#include "console_io/console_layer.h"

constexpr int32_t listLineWidth = 79;
constexpr int32_t integerFieldWidth = 11;

// Writes all records of the captured items of an output statement; a
// text item's copy lies `capture` bytes before `capturesEnd`.
void executeListWrite(ConsoleLayer& io, Unit& unit, const StatementItem* items, int32_t count,
                      const char* capturesEnd);

// Writes the first `count` characters of the unit's record buffer as
// (a piece of) one record, applying carriage control on its first piece.
void emitRecord(ConsoleLayer& io, Unit& unit, int32_t count);

// Writes the carriage-control bytes selected by `control` to the unit's
// descriptor (standard output when the unit's descriptor is standard input).
void writeCarriageControl(ConsoleLayer& io, Unit& unit, char control);
