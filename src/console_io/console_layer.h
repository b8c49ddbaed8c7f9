// The console layer: the one object that holds every piece of process-wide
// state of the record I/O (the unit table with its console units, the
// statement in progress and the ones set aside, the current unit and
// statement kind) and the statement operations the program calls.
//
// An output statement is beginWrite, writeText/writeInt32 per item, then
// endWrite, which lays the items out in records and writes them.  An input
// statement is beginRead, readText/readInt32 per item (each reads its value
// at once), then endRead, which drops the rest of the typed line.
//
// Its members live in three files named after it: console_layer_units.cpp
// (the unit table), console_layer_statements.cpp (the statement
// operations) and console_layer_lifetime.cpp (initialisation and the exit
// handler, which use the record writer and the raise above the unit
// table).
#pragma once

#include <cstddef>
#include <cstdint>

#include "console_io/input_carry.h"
#include "console_io/statement.h"
#include "console_io/unit.h"
#include "runtime/fixed_text.h"
#include "runtime/runtime_error.h"

class Host;
class Process;

class ConsoleLayer {
 public:
  explicit ConsoleLayer(Process& process) : process_(process) {}
  ~ConsoleLayer();
  ConsoleLayer(const ConsoleLayer&) = delete;
  ConsoleLayer& operator=(const ConsoleLayer&) = delete;

  // Makes the units and the description buffer and registers the exit
  // handler and the error handler with the process.  Raises F6700 when
  // memory cannot be had.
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

  // What a raise works on: the handling flags of the statement in
  // progress (a raise clears them once it has used them), the unit and kind
  // of the step that is running, and whether a RecoveryPoint waits for a
  // status.
  HandlingFlags& statementFlags() { return statement_.flags; }
  Unit* currentUnit() const { return currentUnit_; }
  StatementKind currentKind() const { return currentKind_; }
  bool insideRecoveryPoint() const { return recoveryDepth_ > 0; }

  // Where a handled error comes back: while one exists, a raise that the
  // statement handles throws StatementAbandoned instead of ending the
  // process.  Counts itself in and out.
  class RecoveryPoint {
   public:
    explicit RecoveryPoint(ConsoleLayer& io) : io_(io) { ++io_.recoveryDepth_; }
    ~RecoveryPoint() { --io_.recoveryDepth_; }
    RecoveryPoint(const RecoveryPoint&) = delete;
    RecoveryPoint& operator=(const RecoveryPoint&) = delete;

   private:
    ConsoleLayer& io_;
  };

 private:
  // Numbered units (slots below consoleSlot, closed at exit) are part of
  // the unit table, but connecting one has no statement of its own in this
  // program; the lifetime tests connect one to see it closed at exit.
  friend class ConsoleLayerTestAccess;

  template <typename Step>
  int32_t inRecoveryPoint(Step step);
  int32_t beginStatement(Direction direction, int32_t unitCode, const FixedText* advance,
                         int32_t* sizeVariable, int32_t flags);
  void checkBegin(Direction direction, int32_t unitCode, const FixedText* advance,
                  int32_t* sizeVariable);
  void setStatementAside();
  void endStatement();
  bool makeRoom(size_t needed);
  StatementItem* appendItem(size_t captureLength = 0);
  StatementItem* items(const IoStatement& s);
  void setUpStatement(Direction direction);
  void executeWrite();
  void startRead();
  int32_t runReadStep(bool endOfStatement);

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
  size_t descriptionUsed_ = 0;  // items, from the bottom
  size_t capturedUsed_ = 0;     // captured copies, from the top
  IoStatement statement_;
  IoStatement saved_[maxSavedStatements];
  int32_t savedCount_ = 0;
  int32_t recoveryDepth_ = 0;  // RecoveryPoints now active
  Unit* currentUnit_ = nullptr;
  StatementKind currentKind_ = StatementKind::setup;
  InputCarry inputCarry_;
};
