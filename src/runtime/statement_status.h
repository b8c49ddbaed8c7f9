// What a statement asks of the errors raised inside it, and what it hands
// back: the handling flags that take an error as the statement's status
// instead of a report, and the statuses besides 0 and a report number.
#pragma once

#include <cstdint>

#include "runtime/catalogue.h"

// What a statement hands back besides 0 and a report number.
enum StatementStatus : int32_t {
  statusEndOfFile = -1,
  statusEndOfRecord = -2,
};

// The errors a statement asked to have handed back to it as a status
// instead of reported.
struct HandlingFlags {
  bool errors = false;
  bool end = false;
  bool endOfRecord = false;
};

// Whether `flags` take error `error` as a status: any error with `errors`,
// end of file with `end`, end of record with `end` or `endOfRecord`.
bool handlesError(const HandlingFlags& flags, CatalogueIndex error);

// The status a statement that handles error `error` returns: -1 after end
// of file, -2 after end of record, otherwise the report number.
int32_t statusOfError(CatalogueIndex error);
