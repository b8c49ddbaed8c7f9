// Statements: what one input or output statement keeps while it runs (its
// unit, options and handling flags, its items or its laid-out records in
// the description buffer, the layout state of list-directed output and the
// scanning state of list-directed input), and the limits of the
// description buffer and of statements set aside.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console_io/list_state.h"
#include "console_io/unit.h"
#include "runtime/statement_status.h"

// Bits of the flags argument of the begin operations.
constexpr int32_t writeErrorsHandled = 1;
constexpr int32_t readEndHandled = 1;
constexpr int32_t readEndOfRecordHandled = 2;
constexpr int32_t readErrorsHandled = 4;

enum class Direction { output, input };
enum class ItemType { text, int32 };

// One item of an input statement: the variable it reads into.  (Output
// items are laid out in records as they arrive and keep nothing of their
// own; see list_output.h.)
struct StatementItem {
  ItemType type = ItemType::text;
  int32_t length = 0;
  char* text = nullptr;        // text only
  int32_t* integer = nullptr;  // integer only
};

// The length of an integer item: a 32-bit integer's bytes.
constexpr int32_t integerItemLength = sizeof(int32_t);

// What a statement starts afresh at its begin.  The parts that run it,
// list-directed output and input, reset their own state when they start.
struct StatementHeader {
  bool active = false;  // between begin and end
  Direction direction = Direction::output;
  Unit* unit = nullptr;  // resolved when the statement executes
  int32_t unitCode = 0;
  HandlingFlags flags;
  // Byte offset in the description buffer of its first input item, or of
  // the first record of an output statement's layout.
  size_t firstItem = 0;
  int32_t itemCount = 0;
  int32_t itemsRead = 0;     // input: items already handed to the scanner
  bool started = false;      // input: its first item has been processed
  bool outOfMemory = false;  // room for an item could not be had
  // Output only: begun without error and every item so far had room, so
  // the next item is laid out.
  bool takesOutput = false;
  int32_t status = 0;
};

struct IoStatement : StatementHeader {
  ListOutputState output;  // reset by ListLayout::start
  ListInputState input;    // reset by the first step of executeListRead
};

// How many statements may be set aside at once, and how the description
// buffer grows (see ConsoleLayer::makeRoom).
constexpr int32_t maxSavedStatements = 9;
constexpr size_t descriptionStep = 20000;
constexpr size_t descriptionReserve = 1000;
