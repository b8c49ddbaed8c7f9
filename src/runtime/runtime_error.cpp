// Raising a run-time error and writing its report.
#include "runtime/runtime_error.h"

#include <cstring>

#include "console_io/console_layer.h"
#include "console_io/console_write.h"
#include "console_io/list_output.h"
#include "host/host.h"
#include "runtime/process.h"

namespace {

struct KindText {
  const char* text;
  bool showsUnit;
};

KindText kindText(StatementKind kind) {
  switch (kind) {
    case StatementKind::unnamed: return {": (", true};
    case StatementKind::close: return {": CLOSE(", true};
    case StatementKind::write: return {": WRITE(", true};
    case StatementKind::endfile: return {": ENDFILE(", true};
    case StatementKind::inquire: return {": INQUIRE(", true};
    case StatementKind::locking: return {": LOCKING(", true};
    case StatementKind::open: return {": OPEN(", true};
    case StatementKind::read: return {": READ(", true};
    case StatementKind::rewind: return {": REWIND(", true};
    case StatementKind::backspace: return {": BACKSPACE(", true};
    case StatementKind::eof: return {": EOF(", true};
    case StatementKind::runtimeCheck: return {": $DEBUG\r\n- ", false};
    case StatementKind::allocate: return {": ALLOCATE\r\n- ", false};
    case StatementKind::deallocate: return {": DEALLOCATE\r\n- ", false};
    case StatementKind::threadStart: return {": BEGINTHREAD\r\n- ", false};
    case StatementKind::math: return {": MATH\r\n- ", false};
    case StatementKind::setup: return {"\r\n- ", false};
  }
  return {"\r\n- ", false};
}

// Assembles a report in a fixed buffer so it goes out in one write.
class ReportText {
 public:
  void append(const char* bytes, int32_t count) {
    int32_t room = static_cast<int32_t>(sizeof bytes_) - length_;
    if (count > room)
      count = room;
    std::memcpy(bytes_ + length_, bytes, static_cast<size_t>(count));
    length_ += count;
  }
  void append(const char* text) { append(text, static_cast<int32_t>(std::strlen(text))); }
  const char* bytes() const { return bytes_; }
  int32_t length() const { return length_; }

 private:
  char bytes_[512];
  int32_t length_ = 0;
};

// The unit's state after an error: pending output and end of file are
// forgotten, and a shared console drops the rest of its input line so the
// next statement starts on a fresh one.
void resetUnitAfterError(ConsoleLayer& io, Unit& unit, int32_t lastError) {
  if (unit.kind == static_cast<int32_t>(UnitKind::formattedSequential)) {
    unit.hasData = false;
    unit.atEndOfFile = false;
    if (io.consoleIsShared() && &unit == io.consoleInputUnit()) {
      unit.position = 0;
      unit.lastIndex = -1;
    }
  }
  unit.lastError = lastError;
}

}  // namespace

void writeErrorReport(Host& host, const RuntimeError& error) {
  KindText kind = kindText(error.statementKind);
  ReportText report;
  report.append("\r\nrun-time error ");
  report.append(&error.prefix, 1);
  char number[12];
  report.append(number, formatInt32(error.number, number));
  report.append(kind.text);
  if (kind.showsUnit) {
    report.append(error.unitName);
    report.append(error.text.length > 0 ? ")\r\n- " : ")\r\n");
  }
  report.append(error.text.bytes, error.text.length);
  report.append("\r\n");
  consoleWrite(host, standardError, report.bytes(), report.length());
}

void raiseRuntimeError(ConsoleLayer& io, int32_t index, StatementKind kind) {
  if (index == abandonStatement) {
    if (io.recoveryDepth > 0)
      throw StatementAbandoned{statusAbandoned};
    io.process().exitProgram(1);
  }
  bool endOfRecord = index == endOfRecordEncountered || index == endOfRecordOverflow;
  if (index == endOfRecordOverflow)
    index = directRecordOverflow;
  bool endOfFile = index == endOfFileEncountered || index == beyondEndOfFile;

  KindText kindInfo = kindText(kind);
  Unit* unit = kindInfo.showsUnit ? io.currentUnit : nullptr;
  RuntimeError error{};
  error.index = index;
  error.number = 6000 + catalogueNumber(index);
  error.prefix = kind == StatementKind::math ? 'M' : 'F';
  error.statementKind = kind;
  error.unitName = unit != nullptr && kind != StatementKind::open ? unit->name : "";
  error.text = catalogueText(index);
  if (unit != nullptr)
    resetUnitAfterError(io, *unit, endOfRecord ? statusEndOfRecord : error.number);

  HandlingFlags& flags = io.statement.flags;
  bool handled = flags.errors || (endOfFile && flags.end) ||
                 (endOfRecord && (flags.end || flags.endOfRecord));
  // A status can only be handed back where a RecoveryPoint waits for it.
  bool reported = !handled || io.recoveryDepth == 0;
  if (reported) {
    writeErrorReport(io.host(), error);
    if (!io.process().terminationRunning || io.recoveryDepth == 0)
      io.process().exitProgram(1);
  }
  int32_t status = endOfFile ? statusEndOfFile : endOfRecord ? statusEndOfRecord : error.number;
  flags = HandlingFlags{};
  throw StatementAbandoned{status};
}
