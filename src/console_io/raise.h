// The console layer's part in a raised run-time error: what happens to the
// unit and the statement in progress, and whether the statement takes the
// error as its status.
//
// The route of a raised error, from where it starts to where it ends:
//   1. Code of the console layer calls raiseRuntimeError; code below the
//      layer (the process heap, the fixed-length texts) calls
//      Process::raiseError or Process::raiseCheck.  Either way the one
//      route is Process::raise.
//   2. While the layer exists, Process::raise first hands the error to the
//      handler installRaise hooks into the process: it resets the unit the
//      failing step works on and says whether the statement handles the
//      error, whether a RecoveryPoint waits for its status, and which
//      status that is.
//   3. Process::raise decides.  Reported: writeErrorReport writes it to
//      standard error, then Process::exitProgram(1) runs the exit handlers
//      (the layer's own ends an open console line) and Host::endProcess
//      ends the process.  A report raised inside the exit handler (closing
//      a unit) ends nothing: it comes back to the handler's RecoveryPoint
//      as in 4, and the process ends with the status termination already
//      had.
//   4. Handed back: the handling flags of the statement are spent, and
//      Process::raise throws StatementAbandoned, caught at the RecoveryPoint
//      around the statement's step, whose status it becomes; a run-time
//      check simply returns to its caller.
#pragma once

#include <cstdint>

#include "console_io/console_layer.h"
#include "runtime/runtime_error.h"

// What a statement hands back besides 0 and a report number.
enum StatementStatus : int32_t {
  statusEndOfFile = -1,
  statusEndOfRecord = -2,
};

// Makes the process hand every raise to the layer from now on.
void installRaise(ConsoleLayer& io);
// Undoes installRaise: a raise is reported by the process alone again.
void removeRaise(Process& process);

// Raises error `index` under `kind` (any kind but the run-time check
// kind).  Either the report is written and the process ends with status 1,
// or the statement in progress is abandoned and its status handed to its
// RecoveryPoint.  Never returns.
[[noreturn]] void raiseRuntimeError(ConsoleLayer& io, CatalogueIndex index, StatementKind kind);
