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

#include "dialog/fixed_text.h"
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
enum class Delimiter { none, apostrophe, quote };

struct Unit {
  char name[16];
  int32_t handle;
  int32_t kind;
  bool hasData;
  bool controlDone;
  bool lineOpen;
  bool atEndOfFile;
  char* recordBuffer;
  int32_t position;
  int32_t lastIndex;
  int32_t bufferSize;
  int32_t filePosition;
  int32_t recordLength;
  int32_t recordNumber;
  int32_t lastError;
  bool lineClosed;
  bool nonAdvancing;
  Delimiter delimiter;
  bool listCarriageControl;
};

struct UnitSlot {
  int32_t number;
  Unit* unit;
};

enum class Direction { output, input };
enum class ItemType { text, int32 };

// One item of a statement.  Output items hold a captured copy (text) or the
// value (integer); input items point at the variable.
struct StatementItem {
  ItemType type;
  int32_t length;
  int32_t value;
  char* text;
  int32_t* integer;
};

struct HandlingFlags {
  bool errors = false;
  bool end = false;
  bool endOfRecord = false;
};

enum class ValueKind { plain, parenthesised, quoted };

constexpr int32_t valueTextSize = 260;

// The scanning state of the list-directed input statement in progress.
struct ListInputState {
  char lastSeparator;
  int32_t repeatLeft;
  bool valueMetLineEnd;
  bool valueCut;  // the value did not fit valueText
  char valueText[valueTextSize];
  int32_t valueLength;
  ValueKind valueKind;
  char quoteChar;
};

// The layout state of the list-directed output statement being executed.
struct ListOutputState {
  int32_t pendingBlanks;
  int32_t room;
  bool separatorDue;
  int32_t recordChars;
};

struct IoStatement {
  bool active = false;  // between begin and end
  Direction direction = Direction::output;
  Unit* unit = nullptr;  // resolved when the statement executes
  int32_t unitCode = 0;
  bool nonAdvancing = false;
  int32_t* sizeVariable = nullptr;
  HandlingFlags flags;
  size_t firstItem = 0;   // byte offset of its first item in the description buffer
  int32_t itemCount = 0;
  int32_t itemsRead = 0;  // input: items already handed to the scanner
  bool started = false;   // input: its first item has been processed
  bool outOfMemory = false;  // a captured copy could not be had
  int32_t status = 0;
  ListInputState input;
};

constexpr int32_t maxSavedStatements = 9;
constexpr size_t descriptionStep = 20000;
constexpr size_t descriptionReserve = 1000;

class ConsoleLayer : public ScratchMemory {
 public:
  explicit ConsoleLayer(Process& process) : process_(process) {}
  ConsoleLayer(const ConsoleLayer&) = delete;
  ConsoleLayer& operator=(const ConsoleLayer&) = delete;

  // Makes the units and the description buffer and registers the exit
  // handler.  Raises F6700 when memory cannot be had.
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

  // Ends the open line, shows the message (or the default prompt when
  // there is none), reads one reply and runs it as a command when it holds
  // anything but blanks and tabs.
  void pause(const FixedText* message);

  // Memory for the layer, through the one process heap.  `allocateOrRaise`
  // raises F6700 when the heap is exhausted.
  void* allocateOrRaise(size_t size);
  void release(void* block);
  char* obtainScratch(int32_t size) override;
  void releaseScratch(char* block) override;

  Unit* lookupUnit(int32_t unitCode, Direction direction);
  Unit* consoleOutputUnit();
  Unit* consoleInputUnit() { return slots_[consoleSlot].unit; }
  bool consoleIsShared() const { return slots_[consoleOutputSlot].unit == nullptr; }
  bool stdinIsConsole() const;

  Process& process() { return process_; }
  Host& host();

  // State read and changed by the raise.
  int32_t recoveryDepth = 0;  // RecoveryPoints now active
  Unit* currentUnit = nullptr;
  StatementKind currentKind = StatementKind::setup;
  IoStatement statement;

 private:
  friend class ConsoleLayerTestAccess;

  int32_t beginStatement(Direction direction, int32_t unitCode, const FixedText* advance,
                         int32_t* sizeVariable, int32_t flags);
  void checkBegin(Direction direction, int32_t unitCode, const FixedText* advance,
                  int32_t* sizeVariable);
  void setStatementAside();
  void takeBackSetAside();
  StatementItem* appendItem();
  StatementItem* items(const IoStatement& s);
  void releaseCapturedCopies(IoStatement& s);
  void setUpStatement(Direction direction);
  void executeWrite();
  void startRead();
  void continueRead(bool starting);
  int32_t runReadStep(bool endOfStatement);

  bool makeUnitsAndBuffers();
  Unit* makeUnit(const char* name, int32_t handle, int32_t kind, int32_t bufferSize);
  void releaseUnit(Unit* unit);
  void releaseEverything();
  void closeNumberedUnits();

  Process& process_;
  UnitSlot slots_[unitSlotCount] = {};
  char* description_ = nullptr;
  size_t descriptionSize_ = 0;
  size_t descriptionUsed_ = 0;
  IoStatement saved_[maxSavedStatements];
  int32_t savedCount_ = 0;
};
