// Statements: what one input or output statement keeps while it runs (its
// unit, options and handling flags, its items in the description buffer,
// the scanning state of list-directed input), and the limits of the
// description buffer and of statements set aside.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console_io/list_state.h"
#include "console_io/unit.h"

// Bits of the flags argument of the begin operations.
constexpr int32_t writeErrorsHandled = 1;
constexpr int32_t readEndHandled = 1;
constexpr int32_t readEndOfRecordHandled = 2;
constexpr int32_t readErrorsHandled = 4;

enum class Direction { output, input };
enum class ItemType { text, int32 };

// One item of a statement.  Output items hold the value (integer) or a
// captured copy (text), kept at the top end of the description buffer
// `capture` bytes before its end; input items point at the variable.
struct StatementItem {
  ItemType type = ItemType::text;
  int32_t length = 0;
  int32_t value = 0;           // output integer only
  char* text = nullptr;        // input text only
  int32_t* integer = nullptr;  // input integer only
  size_t capture = 0;          // output text only
};

// The length of an integer item: a 32-bit integer's bytes.
constexpr int32_t integerItemLength = sizeof(int32_t);

struct HandlingFlags {
  bool errors = false;
  bool end = false;
  bool endOfRecord = false;
};

struct IoStatement {
  bool active = false;  // between begin and end
  Direction direction = Direction::output;
  Unit* unit = nullptr;  // resolved when the statement executes
  int32_t unitCode = 0;
  HandlingFlags flags;
  size_t firstItem = 0;     // byte offset of its first item in the description buffer
  size_t firstCapture = 0;  // bytes of captured copies below its own, at the top
  int32_t itemCount = 0;
  int32_t itemsRead = 0;     // input: items already handed to the scanner
  bool started = false;      // input: its first item has been processed
  bool outOfMemory = false;  // a captured copy could not be had
  int32_t status = 0;
  ListInputState input;
};

// How many statements may be set aside at once, and how the description
// buffer grows (see ConsoleLayer::makeRoom).
constexpr int32_t maxSavedStatements = 9;
constexpr size_t descriptionStep = 20000;
constexpr size_t descriptionReserve = 1000;
