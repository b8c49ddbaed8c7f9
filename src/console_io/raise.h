// Raising a run-time error inside the console layer: what happens to the
// unit and the statement in progress, and whether the error is reported
// (ending the process) or handed back as the statement's status.
//
// The route of a raised error, from where it starts to where it ends:
//   1. Code of the console layer calls raiseRuntimeError or
//      raiseRuntimeCheck.  Code below the layer (the process heap, the
//      fixed-length texts) calls Process::raise or Process::raiseCheck,
//      which hands the error to the handler installRaise hooks into the
//      process; the handler calls the same two functions.
//   2. settleRaise (raise.cpp) resets the unit the failing step works on
//      and decides: the statement handles the error and a RecoveryPoint
//      waits for its status, or the error is reported.
//   3. Reported: writeErrorReport writes it to standard error, then
//      Process::exitProgram(1) runs the exit handlers (the layer's own ends
//      an open console line) and Host::endProcess ends the process.  A
//      report raised inside the exit handler (closing a unit) ends nothing:
//      it comes back to the handler's RecoveryPoint as in 4, and the
//      process ends with the status termination already had.
//   4. Handed back: raiseRuntimeError throws StatementAbandoned, caught at
//      the RecoveryPoint around the statement's step, whose status it
//      becomes; a run-time check simply returns to its caller.
#pragma once

#include <cstdint>

#include "console_io/console_layer.h"
#include "runtime/runtime_error.h"

// What a statement hands back besides 0 and a report number.
enum StatementStatus : int32_t {
  statusEndOfFile = -1,
  statusEndOfRecord = -2,
  statusAbandoned = -3,
};

// Indices that name no catalogue entry but tell the raise what to do.
enum SpecialErrorIndex : int32_t {
  // Abandons the statement without a report; its status is statusAbandoned
  // (outside a RecoveryPoint the process ends with status 1).
  abandonStatement = -3,
  // A record overflowed: reported as directRecordOverflow, handled as an
  // end of record.
  endOfRecordOverflow = -2,
};

// Thrown by a raise that is not reported (or is reported while the process
// is already terminating); caught at the current RecoveryPoint.
struct StatementAbandoned {
  int32_t status;
};

// Makes the process hand every raise to the layer from now on.
void installRaise(ConsoleLayer& io);
// Undoes installRaise: a raise is reported by the process alone again.
void removeRaise(Process& process);

// Raises error `index` under `kind`.  Either the report is written and the
// process ends with status 1, or the statement in progress is abandoned and
// its status handed to its RecoveryPoint.  Never returns.
[[noreturn]] void raiseRuntimeError(ConsoleLayer& io, int32_t index, StatementKind kind);

// Raises error `index` under the run-time check kind.  Reported, it ends
// the process, unless termination is already running; not reported (the
// statement in progress handles errors) or reported during termination, it
// comes back, and the caller goes on.
void raiseRuntimeCheck(ConsoleLayer& io, int32_t index);
