// Which errors a statement's handling flags take, and the status each
// becomes.
#include "runtime/statement_status.h"

#include "runtime/runtime_error.h"

namespace {

// Sorts an error into end of file, end of record or anything else; handlesError matches that class
// against the statement's flags, and statusOfError turns it into -1, -2 or the report number.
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
