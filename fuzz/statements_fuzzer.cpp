// Fuzz target: output statements whose items grow the description buffer.
// The input is a script: text items of chosen lengths (up to 2 kB), runs
// of items without text, statements begun while others collect their items
// (up to the nine that can be set aside) and ends of statements; an option
// byte may make one allocation after start-up fail, with the statements
// handling their errors or not.
//
// Checked: every statement returns 0, or 6700 when its buffer could not
// grow; standard output, without its line breaks, is the texts of the
// statements that succeeded, in the order they ended, in records of at most
// 79 characters; standard error holds nothing but well-formed reports and
// the status goes with them; nothing reaches the real descriptors; no
// block of the host heap is left at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console_io/console_layer.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "host/fake_host.h"
#include "layer_run.h"

namespace {

constexpr size_t maxOpen = 1 + maxSavedStatements;
constexpr int32_t heapLimit = 6700;

struct OpenStatement {
  std::string texts;  // what its text items say, joined
};

// The text of item `k`: letters that change from item to item and byte to
// byte, so a copy that lands elsewhere shows.  Cut from one long run of the
// alphabet, as building it byte by byte would cost most of the run.
std::string itemText(uint32_t k, size_t length) {
  static const std::string alphabet = [] {
    std::string letters;
    for (size_t j = 0; j < 26 + 255 * 8; ++j)
      letters += static_cast<char>('a' + j % 26);
    return letters;
  }();
  return alphabet.substr(k * 7 % 26, length);
}

class ScriptRunner {
 public:
  ScriptRunner(ConsoleLayer& io, bool handled)
      : io_(io), flags_(handled ? writeErrorsHandled : 0) {}

  void run(FuzzInput& input) {
    while (!input.atEnd()) {
      uint8_t op = input.take();
      switch (op & 3) {
        case 0: {
          uint8_t length = input.take();
          addText((op & 4) != 0 ? size_t{length} * 8 : length % 80);
          break;
        }
        case 1:
          for (int32_t i = 0; i <= op >> 2; ++i)
            addText(0);
          break;
        case 2:
          if (open_.size() < maxOpen)
            begin();
          else
            end();
          break;
        default:
          if (!open_.empty())
            end();
          break;
      }
    }
    while (!open_.empty())
      end();
  }

  const std::string& expected() const { return expected_; }

 private:
  void begin() {
    int32_t status = io_.beginWrite(defaultOutputUnit, nullptr, flags_);
    fuzzRequire(status == 0, "a statement could not begin");
    open_.push_back({});
  }

  void addText(size_t length) {
    if (open_.empty())
      begin();
    std::string text = itemText(nextItem_++, length);
    io_.writeText({text.data(), static_cast<int32_t>(text.size())});
    open_.back().texts += text;
    text.assign(text.size(), '#');  // captured already: this must not show
  }

  void end() {
    int32_t status = io_.endWrite();
    fuzzRequire(status == 0 || status == heapLimit, "a statement returned a status it cannot have");
    if (status == 0)
      expected_ += open_.back().texts;
    open_.pop_back();
  }

  ConsoleLayer& io_;
  int32_t flags_;
  std::vector<OpenStatement> open_;
  std::string expected_;
  uint32_t nextItem_ = 0;
};

void requireTextsInRecords(const std::string& out, const std::string& expected) {
  std::string unbroken;
  size_t from = 0;
  for (;;) {
    size_t lineBreak = out.find("\r\n", from);
    size_t end = lineBreak == std::string::npos ? out.size() : lineBreak;
    fuzzRequire(end - from <= 79, "a record is longer than 79 characters");
    unbroken.append(out, from, end - from);
    if (lineBreak == std::string::npos)
      break;
    from = lineBreak + 2;
  }
  fuzzRequire(unbroken == expected, "the records do not hold the statements' texts in order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  uint8_t options = input.take();
  int32_t failingAfterStart = options & 7;  // 0: no allocation fails
  bool handled = (options & 8) != 0;

  FakeHost host;
  std::string expected;
  bool finished = false;  // the script ran to its end
  int32_t exitStatus = runOnConsoleLayer(host, [&](ConsoleLayer& io) {
    if (failingAfterStart != 0)
      host.failAllocation(host.allocations + failingAfterStart);
    ScriptRunner runner(io, handled);
    runner.run(input);
    expected = runner.expected();
    finished = true;
  });

  std::vector<ParsedReport> reports = requireWellFormedReports(host.err);
  if (!finished) {
    // Only a buffer that could not grow, unhandled, ends the run early.
    fuzzRequire(!handled, "a handled error ended the run");
    fuzzRequire(exitStatus == 1, "a run that ended early did not end with status 1");
    fuzzRequire(reports.size() == 1 && reports[0].number == heapLimit,
                "a run ended early without exactly one F6700 report");
  } else {
    fuzzRequire(exitStatus == 0, "a run that finished its statements did not end with status 0");
    fuzzRequire(reports.empty(), "a report was written but the run ended with status 0");
    // The exit handler's end of the open line is no record.
    std::string out = host.out;
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0)
      out.resize(out.size() - 2);
    requireTextsInRecords(out, expected);
  }
  fuzzRequire(host.liveAllocations() == 0, "a block of the host heap was not given back");
  return 0;
}
