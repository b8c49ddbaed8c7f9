// Raising a run-time error, and the chain of recovery points a raise
// transfers to.
//
// A raise throws the error to the innermost RecoveryPoint, and the code
// that set that point up decides what follows.  A statement's step and the
// termination sequence settle the unit the error met, then leave the rest
// to settleRaisedError: a statement that handles the error takes it as its
// status; otherwise it is reported and the process ends, unless
// termination runs already, and then the step comes back, or the
// termination sequence goes on with its own steps.  The console layer's
// outermost point, around the main program, reports the error and ends the
// process.  With no point set up at all (before the console layer runs its
// program, or in an exit handler after it) the raise itself reports the
// error and ends the process.
//
// Only a raise under the run-time check kind comes back to its caller: it
// throws nothing, and settleRaisedError decides with the handling of the
// innermost point.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/process.h"
#include "runtime/runtime_error.h"
#include "runtime/statement_status.h"

// A raised error on its way to the innermost recovery point.
struct RaisedError {
  CatalogueIndex error;
  StatementKind kind;
};

// A link of the chain of recovery points, innermost first, whose head the
// process keeps.  The code that sets one up links it in with a
// RecoveryScope inside a try block that catches RaisedError.  `handling` is
// what decides a run-time check raised while the point is innermost
// (nullptr: nothing is handled), and a check that came back clears it.
class RecoveryPoint {
 public:
  explicit RecoveryPoint(HandlingFlags* handling) : handling_(handling) {}
  RecoveryPoint(const RecoveryPoint&) = delete;
  RecoveryPoint& operator=(const RecoveryPoint&) = delete;

  HandlingFlags* handling() const { return handling_; }

 private:
  friend class RecoveryScope;
  RecoveryPoint* previous_ = nullptr;
  HandlingFlags* handling_;
};

// Makes `point` the innermost recovery point for as long as the scope
// lasts, however it is left.  A point is in the chain at most once at a
// time: a point that may be set up again while it is in place must be a
// new one.
class RecoveryScope {
 public:
  RecoveryScope(Process& process, RecoveryPoint& point) : process_(process), point_(point) {
    point.previous_ = process.innermostPoint_;
    process.innermostPoint_ = &point;
  }
  ~RecoveryScope() { process_.innermostPoint_ = point_.previous_; }
  RecoveryScope(const RecoveryScope&) = delete;
  RecoveryScope& operator=(const RecoveryScope&) = delete;

 private:
  Process& process_;
  RecoveryPoint& point_;
};

// Raises error `error` under `kind`.  Under every kind but the run-time
// check kind it throws RaisedError to the innermost recovery point (or,
// with none, reports the error and ends the process with status 1) and
// never returns.  A check is reported unless the innermost point's
// handling takes it; a report then ends the process, unless termination
// runs already, and otherwise the raise returns.
void raiseRuntimeError(Process& process, CatalogueIndex error, StatementKind kind);

// Memory from the process heap; when it cannot be had, F6700 is raised
// under the statement set-up kind.
void* allocateOrRaise(Process& process, size_t size);

// Writes the report of `raised`; `unitName` is shown when its kind names a
// unit.
void reportRaisedError(Process& process, const RaisedError& raised, const char* unitName);

// What follows an error at a point that can go on after it (a statement's
// step, a run-time check, the exit handler): unless `handling` (nullptr:
// none) takes the error, it is reported, and the process ends unless
// termination runs already.  When the process goes on, the handling is
// spent.
void settleRaisedError(Process& process, const RaisedError& raised, const char* unitName,
                       HandlingFlags* handling);
