// The console layer: the one object that holds every piece of process-wide
// state of the record I/O (the unit table with its console units, the
// statement in progress and the ones set aside, the current unit and
// statement kind) and the statement operations the program calls.
//
// An output statement is beginWrite, writeText/writeInt32 per item (each
// laid out in the statement's records at once), then endWrite, which
// writes the records.  An input statement is beginRead, readText/readInt32
// per item (each reads its value at once), then endRead, which drops the
// rest of the typed line.
//
// Its members live in four files named after it: console_layer_units.cpp
// (the unit table), console_layer_statements.cpp (the statement
// operations), console_layer_recovery.cpp (what its recovery points make
// of a raised error) and console_layer_lifetime.cpp (initialisation and
// the exit handler, which use the record writer above the unit table); the
// code that runs under its recovery points is in recovery_points.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console_io/input_carry.h"
#include "console_io/statement.h"
#include "console_io/unit.h"
#include "runtime/fixed_text.h"
#include "runtime/raise.h"
#include "runtime/runtime_error.h"

class Host;
class ListLayout;
class Process;

class ConsoleLayer {
 public:
  explicit ConsoleLayer(Process& process) : process_(process) {}
  ConsoleLayer(const ConsoleLayer&) = delete;
  ConsoleLayer& operator=(const ConsoleLayer&) = delete;

  // Makes the units and the description buffer and registers the exit
  // handler with the process.  Raises F6700 when memory cannot be had.
  void initialise();
  // Ends an open console line and releases everything; runs once.
  void exitHandler();

  // Output statements.  The advance option (and, for input, the size
  // variable) and the flags that hand errors back as a status belong to the
  // statement interface; the dialog passes none of them, so only the tests
  // reach them.
  int32_t beginWrite(int32_t unitCode, const FixedText* advance = nullptr, int32_t flags = 0);
  void writeText(FixedText text);
  void writeInt32(int32_t value);
  int32_t endWrite();

  // Input statements.
  int32_t beginRead(int32_t unitCode, const FixedText* advance = nullptr,
                    int32_t* sizeVariable = nullptr, int32_t flags = 0);
  int32_t readText(FixedText variable);
  int32_t readInt32(int32_t& variable);
  int32_t endRead();

  // The units.
  Unit* lookupUnit(int32_t unitCode, Direction direction);
  Unit* consoleOutputUnit();
  Unit* consoleInputUnit() { return slots_[consoleSlot].unit; }
  bool consoleIsShared() const { return slots_[consoleOutputSlot].unit == nullptr; }
  bool stdinIsConsole() const;

  Process& process() { return process_; }
  Host& host();
  // What standard input handed over beyond the block a unit holds.
  InputCarry& inputCarry() { return inputCarry_; }

  // Runs `program` (the main program, or whatever else runs outside a
  // statement) under the layer's outermost recovery point: an error raised
  // there and not inside a statement's step is reported with the unit it
  // met and ends the process with status 1.  A run-time check raised there
  // is handled as the statement in progress, if any, asks.  Defined in
  // console_io/recovery_points.h.
  template <typename Program>
  auto runOutsideStatements(Program&& program) -> decltype(program());

  // The kind of the step that is running, under which the code it runs
  // raises its errors.
  StatementKind currentKind() const { return currentKind_; }

 private:
  // Numbered units (slots below consoleSlot, closed at exit) are part of
  // the unit table, but connecting one has no statement of its own in this
  // program; the lifetime tests connect one to see it closed at exit.  The
  // recovery tests run a step of their own under a statement's recovery
  // point, and look at what a raise left in the statement and its unit.
  friend class ConsoleLayerTestAccess;

  // Runs one step of a statement under its recovery point
  // (console_io/recovery_points.h).
  template <typename Step>
  int32_t inRecoveryPoint(Step step);
  const char* settleUnitAfterError(const RaisedError& raised);
  int32_t settleStatementError(const RaisedError& raised);
  [[noreturn]] void endAfterError(const RaisedError& raised);
  int32_t beginStatement(Direction direction, int32_t unitCode, const FixedText* advance,
                         int32_t* sizeVariable, int32_t flags);
  int32_t checkBegin(Direction direction, int32_t unitCode, const FixedText* advance,
                     int32_t* sizeVariable);
  void setStatementAside();
  void endStatement();
  bool makeRoom(size_t needed);
  bool growDescription(size_t needed);
  StatementItem* appendItem();
  ListLayout layout();
  bool takesOutputItem(size_t room);
  StatementItem* items(const IoStatement& s);
  void setUpStatement(Direction direction);
  void refuseStatement(Unit* unit);
  void executeWrite();
  void startRead();
  template <typename Part>
  int32_t runReadStep(Part part);
  int32_t readItemStep();

  bool makeUnitsAndBuffers();
  Unit* makeUnit(const char* name, int32_t handle, UnitKind kind, int32_t bufferSize);
  void connectNumberedUnit(int32_t slot, int32_t number, Unit* unit);
  void releaseUnit(Unit* unit);
  void releaseEverything();
  void closeNumberedUnits();

  Process& process_;
  UnitSlot slots_[unitSlotCount] = {};
  int32_t numberedUnits_ = 0;  // units connected in the slots below consoleSlot
  char* description_ = nullptr;
  size_t descriptionSize_ = 0;
  size_t descriptionUsed_ = 0;  // items and laid-out records, from the bottom
  IoStatement statement_;
  // Room for the statements set aside.  A statement is copied in whole when
  // it is set aside, so none of them is made before: start-up does not pay
  // for making nine descriptions that a run seldom uses.
  alignas(IoStatement) unsigned char saved_[maxSavedStatements][sizeof(IoStatement)];
  int32_t savedCount_ = 0;
  Unit* currentUnit_ = nullptr;
  StatementKind currentKind_ = StatementKind::setup;
  // The recovery point of a statement's step.  One serves every step, as
  // no step runs a statement of its own.  It lives here rather than in each
  // step's frame: a point there has its address taken, and every step would
  // pay for a frame and a stack guard around it.
  RecoveryPoint stepPoint_{&statement_.flags};
  InputCarry inputCarry_;
};
