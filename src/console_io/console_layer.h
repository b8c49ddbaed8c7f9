// The console layer: the one object that holds every piece of process-wide
// state of the record I/O (the unit table with its console units, the
// statement in progress and the ones set aside, the current unit and
// statement kind) and the statement operations the program calls.
//
// An output statement is beginWrite, writeText/writeInt32 per item, then
// endWrite, which lays the items out in records and writes them.  An input
// statement is beginRead, readText/readInt32 per item (each reads its value
// at once), then endRead, which drops the rest of the typed line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/fixed_text.h"
#include "runtime/runtime_error.h"

class Host;
class Process;

constexpr int32_t defaultOutputUnit = -34000;
constexpr int32_t defaultInputUnit = -33000;

constexpr int32_t consoleBufferSize = 132;
constexpr int32_t unitSlotCount = 64;
constexpr int32_t consoleSlot = 61;        // console input, or the shared console
constexpr int32_t consoleOutputSlot = 62;  // console output when the console is split
constexpr int32_t internalSlot = 63;

// Bits of the flags argument of the begin operations.
constexpr int32_t writeErrorsHandled = 1;
constexpr int32_t readEndHandled = 1;
constexpr int32_t readEndOfRecordHandled = 2;
constexpr int32_t readErrorsHandled = 4;

enum class UnitKind : int32_t { internalFile = 0, formattedSequential = 1, directAccess = 2 };

// Where a unit's output line stands.  Line breaks are written before a
// record, so after a record the line stays open until something ends it.
enum class LineState {
  none,  // nothing written since the last input record, or never
  open,  // a record was written; the next record, input or exit ends it
};

struct Unit {
  char name[16];
  int32_t handle;
  int32_t kind;
  bool hasData;      // the record buffer holds output not yet written
  bool controlDone;  // the current record's carriage control is written
  LineState line;
  bool atEndOfFile;
  char* recordBuffer;
  int32_t position;
  int32_t lastIndex;
  int32_t bufferSize;
  int32_t lastError;
};

struct UnitSlot {
  int32_t number;
  Unit* unit;
};

enum class Direction { output, input };
enum class ItemType { text, int32 };

// One item of a statement.  Output items hold the value (integer) or a
// captured copy (text), kept at the top end of the description buffer
// `capture` bytes before its end; input items point at the variable.
struct StatementItem {
  ItemType type;
  int32_t length;
  int32_t value;
  char* text;  // input only
  int32_t* integer;
  size_t capture;  // output text only
};

struct HandlingFlags {
  bool errors = false;
  bool end = false;
  bool endOfRecord = false;
};

enum class ValueKind { plain, parenthesised, quoted };

constexpr int32_t valueTextSize = 260;

// The scanning state of the list-directed input statement in progress.
// `valueText` is always written before it is read, so it is left out of
// the reset every statement begins with.
struct ListInputState {
  ListInputState() {}

  char lastSeparator = ',';
  int32_t repeatLeft = 0;
  bool valueMetLineEnd = false;
  bool valueCut = false;  // the value did not fit valueText
  char valueText[valueTextSize];
  int32_t valueLength = 0;
  ValueKind valueKind = ValueKind::plain;
  char quoteChar = 0;
};

struct IoStatement {
  bool active = false;  // between begin and end
  Direction direction = Direction::output;
  Unit* unit = nullptr;  // resolved when the statement executes
  int32_t unitCode = 0;
  HandlingFlags flags;
  size_t firstItem = 0;   // byte offset of its first item in the description buffer
  size_t firstCapture = 0;  // bytes of captured copies below its own, at the top
  int32_t itemCount = 0;
  int32_t itemsRead = 0;  // input: items already handed to the scanner
  bool started = false;   // input: its first item has been processed
  bool outOfMemory = false;  // a captured copy could not be had
  int32_t status = 0;
  ListInputState input;
};

// What standard input handed over beyond the block now in the record
// buffer.  A read from a terminal or a pipe may bring several lines at once
// (keys typed ahead while the terminal is not in line mode, or what a
// writer wrote so far); the lines after the first wait here, so records
// still come one line at a time.  And a full
// block that stopped inside a line, from a file or a pipe, leaves that
// line's end owed if input ends right after it.
struct InputCarry {
  char bytes[consoleBufferSize];
  int32_t count = 0;
  bool lineUnfinished = false;
  char tail[2] = {0, 0};  // the last two bytes of that full block
};

constexpr int32_t maxSavedStatements = 9;
constexpr size_t descriptionStep = 20000;
constexpr size_t descriptionReserve = 1000;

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

  // Output statements.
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
  InputCarry& inputCarry() { return inputCarry_; }

  // What a raise works on: the statement in progress, the unit and kind of
  // the step that is running, and whether a RecoveryPoint waits for a
  // status.
  IoStatement& statement() { return statement_; }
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
  // Connecting a numbered unit has no statement of its own in this
  // program; the termination tests connect one to see it closed at exit.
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
  Unit* makeUnit(const char* name, int32_t handle, int32_t kind, int32_t bufferSize);
  void connectNumberedUnit(int32_t slot, int32_t number, Unit* unit);
  void releaseUnit(Unit* unit);
  void releaseEverything();
  void closeNumberedUnits();

  Process& process_;
  UnitSlot slots_[unitSlotCount] = {};
  int32_t numberedUnits_ = 0;  // units connected in the slots below consoleSlot
  char* description_ = nullptr;
  size_t descriptionSize_ = 0;
  size_t descriptionUsed_ = 0;   // items, from the bottom
  size_t capturedUsed_ = 0;      // captured copies, from the top
  IoStatement statement_;
  IoStatement saved_[maxSavedStatements];
  int32_t savedCount_ = 0;
  int32_t recoveryDepth_ = 0;  // RecoveryPoints now active
  Unit* currentUnit_ = nullptr;
  StatementKind currentKind_ = StatementKind::setup;
  InputCarry inputCarry_;
};
