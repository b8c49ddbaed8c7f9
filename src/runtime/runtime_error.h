// Numbered run-time errors: the statement kinds they are reported under,
// the description of one raised error, and the exception that hands a
// handled error's status back to the statement that failed.
#pragma once

#include <cstdint>

#include "runtime/catalogue.h"

class ConsoleLayer;
class Host;

// The kind of statement an error is reported under; it decides the text
// after the report number and whether the unit name is shown.
enum class StatementKind {
  unnamed,
  close,
  write,
  endfile,
  inquire,
  locking,
  open,
  read,
  rewind,
  backspace,
  eof,
  runtimeCheck,
  allocate,
  deallocate,
  threadStart,
  math,
  setup,  // failures while a statement is begun, and exhausted memory
};

struct RuntimeError {
  int32_t index;
  int32_t number;  // 6000 plus the catalogue number
  char prefix;     // 'M' for the MATH kind, 'F' otherwise
  StatementKind statementKind;
  const char* unitName;
  CatalogueText text;
};

// Statement status values besides 0 and a report number.
constexpr int32_t statusEndOfFile = -1;
constexpr int32_t statusEndOfRecord = -2;
constexpr int32_t statusAbandoned = -3;

// Index values with a meaning of their own.
constexpr int32_t abandonStatement = -3;
constexpr int32_t endOfRecordOverflow = -2;

// Thrown by a raise that is not reported (or is reported while the process
// is already terminating); caught at the current RecoveryPoint.
struct StatementAbandoned {
  int32_t status;
};

// Writes the report bytes of `error` to standard error.
void writeErrorReport(Host& host, const RuntimeError& error);

// Raises error `index` under `kind`.  Either the report is written and the
// process ends with status 1, or the statement in progress is abandoned and
// its status handed to its RecoveryPoint.  Never returns.
[[noreturn]] void raiseRuntimeError(ConsoleLayer& io, int32_t index, StatementKind kind);
