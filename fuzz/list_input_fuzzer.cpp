// Fuzz target: the list-directed value scanner.  Arbitrary records, from a
// terminal or a pipe, are read by up to three input statements into text
// items of several lengths and integer items, with or without the
// statement handling its errors.  Checked: nothing is written outside an
// item, every statement status is one the layer can give, a report is well
// formed and comes with exit status 1, nothing is written to standard
// output, and every block is given back at the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console_io/console_layer.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "host/fake_host.h"
#include "layer_run.h"
#include "runtime/raise.h"

namespace {

constexpr int32_t textLengths[] = {1, 2, 3, 5, 10, 20, 64, 300};
constexpr size_t guardSize = 8;
constexpr uint8_t guardByte = 0xA5;
constexpr int32_t untouchedInteger = 777;
constexpr int32_t maxStatements = 3;
constexpr int32_t maxItems = 6;

// One item's storage with guard bytes on both sides.
struct GuardedItem {
  bool integer;
  int32_t length;  // bytes of the value
  std::vector<uint8_t> bytes;

  GuardedItem(bool isInteger, int32_t valueLength)
      : integer(isInteger),
        length(valueLength),
        bytes(static_cast<size_t>(valueLength) + 2 * guardSize, guardByte) {
    std::memset(value(), 0, static_cast<size_t>(length));
    if (integer)
      std::memcpy(value(), &untouchedInteger, sizeof untouchedInteger);
  }
  uint8_t* value() { return bytes.data() + guardSize; }

  bool guardsIntact() const {
    auto intact = [](auto first, auto last) {
      return std::all_of(first, last, [](uint8_t b) { return b == guardByte; });
    };
    return intact(bytes.begin(), bytes.begin() + guardSize) &&
           intact(bytes.end() - guardSize, bytes.end());
  }
};

struct Statement {
  int32_t flags;
  std::vector<GuardedItem> items;
};

bool isStatementStatus(int32_t status) {
  if (status == 0 || status == statusEndOfFile || status == statusEndOfRecord)
    return true;
  return status > 6000 && status < 7000;
}

// Runs one input statement and checks the status of every call.
void runStatement(ConsoleLayer& io, Statement& statement) {
  std::vector<int32_t> statuses;
  statuses.push_back(io.beginRead(defaultInputUnit, nullptr, nullptr, statement.flags));
  for (GuardedItem& item : statement.items) {
    if (item.integer) {
      int32_t value;
      std::memcpy(&value, item.value(), sizeof value);
      statuses.push_back(io.readInt32(value));
      std::memcpy(item.value(), &value, sizeof value);
    } else {
      statuses.push_back(io.readText({reinterpret_cast<char*>(item.value()), item.length}));
    }
  }
  statuses.push_back(io.endRead());
  for (int32_t status : statuses)
    fuzzRequire(isStatementStatus(status), "a statement returned a status the layer never gives");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  uint8_t options = input.take();
  bool terminal = (options & 1) != 0;
  int32_t flags = (options >> 1) & (readEndHandled | readEndOfRecordHandled | readErrorsHandled);
  int32_t statementCount = 1 + (options >> 4) % maxStatements;
  size_t pieceSize = input.take();
  int failingRead = input.take() % 16;

  std::vector<Statement> statements(static_cast<size_t>(statementCount));
  for (Statement& statement : statements) {
    statement.flags = flags;
    int32_t itemCount = 1 + input.take() % maxItems;
    for (int32_t i = 0; i < itemCount; ++i) {
      uint8_t kind = input.take();
      bool integer = (kind & 0x80) != 0;
      statement.items.emplace_back(integer, integer ? 4 : textLengths[kind % 8]);
    }
  }

  FakeHost host;
  if (terminal)
    host.useTerminal();
  queueInput(host, input.rest(), terminal, pieceSize, failingRead);

  int32_t exitStatus = runOnConsoleLayer(host, [&](ConsoleLayer& io) {
    for (Statement& statement : statements)
      runStatement(io, statement);
  });

  for (const Statement& statement : statements) {
    for (const GuardedItem& item : statement.items)
      fuzzRequire(item.guardsIntact(), "a value was written outside its item");
  }
  std::vector<ParsedReport> reports = requireWellFormedReports(host.err);
  if (exitStatus == 0) {
    fuzzRequire(reports.empty(), "a report was written but the run ended with status 0");
  } else {
    fuzzRequire(exitStatus == 1, "the run ended with a status other than 0 or 1");
    fuzzRequire(reports.size() == 1, "a failed run did not write exactly one report");
    fuzzRequire(reports[0].kind == "READ", "a failed input statement reported another kind");
  }
  fuzzRequire(host.out.empty(), "input statements alone wrote to standard output");
  fuzzRequire(host.liveAllocations() == 0, "a block of the host heap was not given back");
  return 0;
}
