// Raising a run-time error: the throw to the innermost recovery point, the
// check that comes back, what a raise with no point does, and the one
// decision every point that can go on takes after a raise.
#include "runtime/raise.h"

#include "runtime/catalogue.h"

void* allocateOrRaise(Process& process, size_t size) {
  void* block = process.allocate(size);
  if (block == nullptr)
    raiseRuntimeError(process, heapSpaceLimitExceeded, StatementKind::setup);
  return block;
}

void reportRaisedError(Process& process, const RaisedError& raised, const char* unitName) {
  writeErrorReport(process.host(), describeRuntimeError(raised.error, raised.kind, unitName));
}

void settleRaisedError(Process& process, const RaisedError& raised, const char* unitName,
                       HandlingFlags* handling) {
  if (handling == nullptr || !handlesError(*handling, raised.error)) {
    reportRaisedError(process, raised, unitName);
    if (!process.terminationRunning())
      process.exitProgram(1);
  }
  if (handling != nullptr)
    *handling = HandlingFlags{};
}

void raiseRuntimeError(Process& process, CatalogueIndex error, StatementKind kind) {
  RecoveryPoint* point = process.innermostRecoveryPoint();
  if (kind != StatementKind::runtimeCheck) {
    if (point != nullptr)
      throw RaisedError{error, kind};
    // No point waits: nothing names a unit, and nothing handles the error.
    reportRaisedError(process, {error, kind}, nullptr);
    process.exitProgram(1);
  }
  // A check names no unit.
  settleRaisedError(process, {error, kind}, nullptr,
                    point != nullptr ? point->handling() : nullptr);
}
