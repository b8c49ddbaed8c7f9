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

// The layout of an output statement, made as its items arrive, so each
// item's characters are copied once, at the moment the item is named, and
// written from where they lie.  The records lie one after the other in a
// buffer (the description buffer, from the statement's first byte on),
// each behind a header that holds its length and, when it is written, is
// the headroom of the record buffer it is written as.  The caller makes
// sure of the room an item needs before adding it.
class ListLayout {
 public:
  // The header in front of each record: what a record buffer keeps in
  // front of its bytes, and room for the record's length.
  static constexpr size_t recordHeader = RecordBuffer::blockSize(0);
  static_assert(recordHeader >= sizeof(int32_t));

  ListLayout(ListOutputState& state, char* buffer, size_t& used)
      : st_(state), buffer_(buffer), used_(used) {}

  // The most bytes adding a text of `length` characters, or an integer,
  // may lay down; ending the last record needs one more.
  static size_t textRoom(int32_t length) {
    return static_cast<size_t>(length) + 1 +
           (static_cast<size_t>(length) / listLineWidth + 1) * recordHeader;
  }
  static constexpr size_t integerRoom = integerFieldWidth + 2 + recordHeader;

  // Opens the first record.
  void start();
  void addText(const char* text, int32_t length);
  void addInteger(int32_t value);
  // Ends the last record, an empty one included.
  void finish() { closeRecord(); }

 private:
  static void addTextAcrossRecords(ListOutputState& state, char* buffer, size_t& used,
                                   const char* text, int32_t length);
  void placeAcrossRecords(const char* text, int32_t length);
  void placeChars(int32_t count, const char* characters);
  void openRecord();
  void closeRecord();
  void endListRecord() {
    closeRecord();
    openRecord();
  }

  ListOutputState& st_;
  char* buffer_;
  size_t& used_;
};

// Writes the records laid out in buffer[from, to) on the unit, one by one.
void writeListRecords(ConsoleLayer& io, Unit& unit, char* buffer, size_t from, size_t to);

// Writes the first `count` characters of `record` as (a piece of) one
// record of the unit, applying carriage control on its first piece.
void emitRecord(ConsoleLayer& io, Unit& unit, RecordBuffer& record, int32_t count);

// Writes the carriage-control bytes selected by `control` to the unit's
// descriptor (standard output when the unit's descriptor is standard input).
void writeCarriageControl(ConsoleLayer& io, Unit& unit, char control);
