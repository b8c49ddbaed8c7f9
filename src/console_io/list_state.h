// The state of the list-directed statement in progress: the layout of
// output items in records, and the scanning of input values.
#pragma once

#include <cstddef>
#include <cstdint>

// The layout state of the output statement whose items are arriving.
struct ListOutputState {
  int32_t pendingBlanks = 1;
  int32_t room = 0;
  bool separatorDue = false;
  int32_t recordChars = 0;
  size_t recordStart = 0;  // where the record being laid out begins in its buffer
};

enum class ValueKind { plain, parenthesised, quoted };

constexpr int32_t valueTextSize = 260;

// The scanning state of the list-directed input statement in progress.
// `valueText` is always written before it is read, so it is left out of
// the reset every statement begins with.
struct ListInputState {
  ListInputState() {}

  char lastSeparator = ',';
  int32_t repeatLeft = 0;
  bool valueMetLineEnd = false;
  bool valueCut = false;  // the value did not fit valueText
  char valueText[valueTextSize];
  int32_t valueLength = 0;
  ValueKind valueKind = ValueKind::plain;
  char quoteChar = 0;
};
