// The console layer's recovery points around the code that runs under
// them: a statement's step, and the main program with whatever else runs
// outside a statement.  What each makes of a raised error is
// console_layer_recovery.cpp.
#pragma once

#include <cstdint>

#include "console_io/console_layer.h"
#include "runtime/raise.h"

// An error raised inside the step that the statement handles ends the step
// and becomes its status (see settleStatementError).
template <typename Step>
int32_t ConsoleLayer::inRecoveryPoint(Step step) {
  try {
    RecoveryScope scope(process_, stepPoint_);
    step();
  } catch (const RaisedError& raised) {
    return settleStatementError(raised);
  }
  return 0;
}

template <typename Program>
auto ConsoleLayer::runOutsideStatements(Program&& program) -> decltype(program()) {
  try {
    RecoveryPoint point(&statement_.flags);
    RecoveryScope scope(process_, point);
    return program();
  } catch (const RaisedError& raised) {
    endAfterError(raised);
  }
}
