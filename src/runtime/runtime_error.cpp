// Describing a run-time error and writing its report.
#include "runtime/runtime_error.h"

#include <cstring>

#include "host/host.h"
#include "runtime/console_write.h"
#include "runtime/format_int.h"

namespace {

// Builds the description of a run-time error from a catalogue entry, a statement kind and a unit
// name, and turns such a description into the bytes of its report. Both halves lean on one switch
// over the statement kind, which gives the text after the report number and says whether a unit
// name belongs there. The report is put together in a fixed buffer and leaves in a single write.
// The description keeps the caller's unit name pointer, not a copy, so the name must live as long
// as the description.
struct KindText {
  const char* text;
  bool showsUnit;
};

// A text ending in "(" goes with true, because writeErrorReport then adds the name and the closing
// parenthesis. The others already carry the line break and dash that lead into the message.
KindText kindText(StatementKind kind) {
  switch (kind) {
    case StatementKind::unnamed:
      return {": (", true};
    case StatementKind::close:
      return {": CLOSE(", true};
    case StatementKind::write:
      return {": WRITE(", true};
    case StatementKind::endfile:
      return {": ENDFILE(", true};
    case StatementKind::inquire:
      return {": INQUIRE(", true};
    case StatementKind::locking:
      return {": LOCKING(", true};
    case StatementKind::open:
      return {": OPEN(", true};
    case StatementKind::read:
      return {": READ(", true};
    case StatementKind::rewind:
      return {": REWIND(", true};
    case StatementKind::backspace:
      return {": BACKSPACE(", true};
    case StatementKind::eof:
      return {": EOF(", true};
    case StatementKind::runtimeCheck:
      return {": $DEBUG\r\n- ", false};
    case StatementKind::allocate:
      return {": ALLOCATE\r\n- ", false};
    case StatementKind::deallocate:
      return {": DEALLOCATE\r\n- ", false};
    case StatementKind::threadStart:
      return {": BEGINTHREAD\r\n- ", false};
    case StatementKind::math:
      return {": MATH\r\n- ", false};
    case StatementKind::setup:
      return {"\r\n- ", false};
  }
  return {"\r\n- ", false};
}

// Assembles a report in a fixed buffer so it goes out in one write.
class ReportText {
 public:
  // Drops what no longer fits, so a long name or message shortens the report: with 500 bytes held,
  // a piece of 20 adds 12.
  void append(const char* bytes, int32_t count) {
    int32_t room = static_cast<int32_t>(sizeof bytes_) - length_;
    if (count > room)
      count = room;
    std::memcpy(bytes_ + length_, bytes, static_cast<size_t>(count));
    length_ += count;
  }
  void append(const char* text) { append(text, static_cast<int32_t>(std::strlen(text))); }
  const char* bytes() const { return bytes_; }
  int32_t size() const { return length_; }

 private:
  char bytes_[512];
  int32_t length_ = 0;
};

}  // namespace

void writeErrorReport(Host& host, const RuntimeError& error) {
  KindText kind = kindText(error.statementKind);
  ReportText report;
  report.append("\r\nrun-time error ");
  // The prefix is a single character without a terminator, so its count is given.
  report.append(&error.prefix, 1);
  char number[int32TextCapacity];
  report.append(number, formatInt32(error.number, number));
  report.append(kind.text);
  if (kind.showsUnit) {
    report.append(error.unitName);
    // With no message text the dash is left out as well.
    report.append(error.text.length > 0 ? ")\r\n- " : ")\r\n");
  }
  report.append(error.text.bytes, error.text.length);
  report.append("\r\n");
  consoleWrite(host, standardError, report.bytes(), report.size());
}

bool kindShowsUnit(StatementKind kind) { return kindText(kind).showsUnit; }

int32_t runtimeErrorNumber(CatalogueIndex index) { return 6000 + catalogueNumber(index); }

RuntimeError describeRuntimeError(CatalogueIndex index, StatementKind kind, const char* unitName) {
  RuntimeError error{};
  error.index = index;
  error.number = runtimeErrorNumber(index);
  error.prefix = kind == StatementKind::math ? 'M' : 'F';
  error.statementKind = kind;
  // An OPEN report keeps the parentheses but shows no name in them.
  bool named = kindShowsUnit(kind) && kind != StatementKind::open && unitName != nullptr;
  // Never null, since writeErrorReport measures the name with strlen.
  error.unitName = named ? unitName : "";
  error.text = catalogueText(index);
  return error;
}
