// Raising a run-time error inside the console layer: what happens to the
// unit and the statement in progress, and whether the error is reported
// (ending the process) or handed back as the statement's status.
#pragma once

#include <cstdint>

#include "console_io/console_layer.h"
#include "runtime/runtime_error.h"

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

// Raises error `index` under `kind`.  Either the report is written and the
// process ends with status 1, or the statement in progress is abandoned and
// its status handed to its RecoveryPoint.  Never returns.
[[noreturn]] void raiseRuntimeError(ConsoleLayer& io, int32_t index, StatementKind kind);

// Raises error `index` under the run-time check kind.  Reported, it ends
// the process, unless termination is already running; not reported (the
// statement in progress handles errors) or reported during termination, it
// comes back, and the caller goes on.
void raiseRuntimeCheck(ConsoleLayer& io, int32_t index);
