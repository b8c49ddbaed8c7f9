// Numbered run-time errors: the statement kinds they are reported under,
// the description of one raised error, and writing its report.
//
// Raising one and where it goes are runtime/raise.h; this is the part that
// stands on the catalogue and the host alone.
#pragma once

#include <cstdint>

#include "runtime/catalogue.h"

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

// True when reports under `kind` name the unit, "READ(CON)".
bool kindShowsUnit(StatementKind kind);

// The number a report of catalogue entry `index` shows after its prefix,
// which is also the status a statement that handles the error returns.
int32_t runtimeErrorNumber(CatalogueIndex index);

// The error of catalogue entry `index` reported under `kind`; `unitName`
// is shown when the kind names a unit.
RuntimeError describeRuntimeError(CatalogueIndex index, StatementKind kind, const char* unitName);

// Writes the report bytes of `error` to standard error, in one write.
void writeErrorReport(Host& host, const RuntimeError& error);
