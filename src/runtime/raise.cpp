// Raising a run-time error: the throw to the innermost recovery point, the
// check that comes back, and what a raise with no point does.
#include "runtime/raise.h"

#include "runtime/catalogue.h"

namespace {

bool isEndOfFile(CatalogueIndex error) {
  return error == endOfFileEncountered || error == beyondEndOfFile;
}

bool isEndOfRecord(CatalogueIndex error) { return error == endOfRecordEncountered; }

}  // namespace

bool handlesError(const HandlingFlags& flags, CatalogueIndex error) {
  return flags.errors || (isEndOfFile(error) && flags.end) ||
         (isEndOfRecord(error) && (flags.end || flags.endOfRecord));
}

int32_t statusOfError(CatalogueIndex error) {
  if (isEndOfFile(error))
    return statusEndOfFile;
  return isEndOfRecord(error) ? statusEndOfRecord : runtimeErrorNumber(error);
}

void* allocateOrRaise(Process& process, size_t size) {
  void* block = process.allocate(size);
  if (block == nullptr)
    raiseRuntimeError(process, heapSpaceLimitExceeded, StatementKind::setup);
  return block;
}

void reportRaisedError(Process& process, const RaisedError& raised, const char* unitName) {
  writeErrorReport(process.host(), describeRuntimeError(raised.error, raised.kind, unitName));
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
  HandlingFlags* handling = point != nullptr ? point->handling() : nullptr;
  if (handling == nullptr || !handlesError(*handling, error)) {
    reportRaisedError(process, {error, kind}, nullptr);
    if (!process.terminationRunning())
      process.exitProgram(1);
  }
  // The check came back: the handling it met is spent.
  if (handling != nullptr)
    *handling = HandlingFlags{};
}
