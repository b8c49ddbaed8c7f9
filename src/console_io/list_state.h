// The state of the list-directed statement in progress: the layout of
// output items in records, and the scanning of input values.
#pragma once

#include <cstdint>

// The layout state of the output statement being written.
struct ListOutputState {
  int32_t pendingBlanks;
  int32_t room;
  bool separatorDue;
  int32_t recordChars;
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
