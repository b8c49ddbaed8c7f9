// The description buffer of output statements as it grows: items and
// captured texts that cross its first size and its reserve, once and many
// times, alone and under a statement set aside, written byte for byte; and
// items that no statement will write, which take no room at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "console_io/layer_fixture.h"

namespace {

// The text of item `k`: letters that differ from item to item and from
// byte to byte, so a copy that lands elsewhere shows.
std::string itemText(int32_t k, int32_t length) {
  std::string text(static_cast<size_t>(length), ' ');
  for (int32_t j = 0; j < length; ++j)
    text[static_cast<size_t>(j)] = static_cast<char>('a' + (k * 7 + j) % 26);
  return text;
}

// Adds one text item per length to the statement being collected and
// returns what the items say, joined.
std::string addTexts(ConsoleLayer& io, const std::vector<int32_t>& lengths, int32_t firstK) {
  std::string joined;
  for (size_t i = 0; i < lengths.size(); ++i) {
    std::string text = itemText(firstK + static_cast<int32_t>(i), lengths[i]);
    io.writeText(textOf(text));
    joined += text;
    text.assign(text.size(), '#');  // captured already: this must not show
  }
  return joined;
}

// Text items lie in records of at most 79 characters, one after the other,
// so the output without its line breaks is the texts joined.
void expectTextsInRecords(const std::string& out, const std::string& joined, const char* what) {
  std::string unbroken;
  size_t from = 0;
  for (;;) {
    size_t lineBreak = out.find("\r\n", from);
    std::string record =
        out.substr(from, lineBreak == std::string::npos ? std::string::npos : lineBreak - from);
    EXPECT_LE(record.size(), 79u) << what;
    unbroken += record;
    if (lineBreak == std::string::npos)
      break;
    from = lineBreak + 2;
  }
  ASSERT_EQ(unbroken.size(), joined.size()) << what;
  EXPECT_TRUE(unbroken == joined)
      << what << ": first difference at byte "
      << std::mismatch(unbroken.begin(), unbroken.end(), joined.begin()).first - unbroken.begin();
}

std::vector<int32_t> repeated(std::vector<int32_t> pattern, size_t count) {
  std::vector<int32_t> lengths;
  for (size_t i = 0; i < count; ++i)
    lengths.push_back(pattern[i % pattern.size()]);
  return lengths;
}

TEST(DescriptionBuffer, GrowsAndKeepsEveryItem) {
  std::vector<int32_t> everyLength;
  for (int32_t length = 0; length < 98; ++length)
    everyLength.push_back(length);
  struct Case {
    const char* what;
    std::vector<int32_t> lengths;
    // So the case reaches what it says; 0 when it must not grow at all.
    int32_t minimumGrowths;
    size_t grownTo;  // the size the buffer must grow to, where it is known
  } cases[] = {
      {"captured texts crossing the first size once", repeated({700}, 30), 1, 0},
      {"captured texts crossing it several times", repeated({1000, 999, 1}, 150), 4, 0},
      {"items alone, each without a text, take no room", repeated({0}, 2000), 0, 0},
      {"items and short texts, every length to 97", repeated(everyLength, 1500), 3, 0},
      // 40000 bytes cannot take it; 60000 could, but would leave less than
      // the reserve of 1000 free.
      {"one text longer than two steps", {10, 59500}, 1, 80000},
      {"one text longer than a step", {10, 45000, 10}, 1, 60000},
      {"a text that fits, but not with the reserve", {10, 19500}, 1, 40000},
      // Its records take some 19830 bytes of the 20000: it fits, with fewer
      // than the reserve's 1000 left over, so the buffer grows before it.
      {"a text that would leave less than the reserve", {10, 18000}, 1, 40000},
  };
  for (const Case& c : cases) {
    LayerSession s;
    s.start();
    int32_t before = s.host.allocations;
    std::string joined;
    s.io->beginWrite(defaultOutputUnit);
    joined = addTexts(*s.io, c.lengths, 0);
    if (c.minimumGrowths > 0)
      EXPECT_GE(s.host.allocations - before, c.minimumGrowths) << c.what;
    else
      EXPECT_EQ(s.host.allocations - before, 0) << c.what;
    if (c.grownTo > 0) {
      EXPECT_EQ(s.host.largestAllocation, c.grownTo) << c.what;
    }
    EXPECT_EQ(s.io->endWrite(), 0) << c.what;
    expectTextsInRecords(s.host.out, joined, c.what);
    EXPECT_EQ(s.host.err, "") << c.what;
    EXPECT_EQ(s.finish(), 0) << c.what;
    EXPECT_EQ(s.host.liveAllocations(), 0u) << c.what;
  }
}

// A statement begun while another collects its items grows the buffer
// under the one set aside: the outer statement's items and texts, below and
// above the inner one's, must come through the growth unchanged, and the
// buffer grown by the inner statement serves the outer one afterwards.
TEST(DescriptionBuffer, GrowsUnderAStatementSetAside) {
  struct Case {
    const char* what;
    std::vector<int32_t> outerBefore, inner, outerAfter;
  } cases[] = {
      {"inner statement grows the buffer once", repeated({300, 0, 7}, 100), repeated({500}, 40),
       repeated({11}, 10)},
      {"inner statement grows it several times", repeated({13, 0}, 300), repeated({999, 2}, 120),
       repeated({1000, 0, 3}, 60)},
  };
  for (const Case& c : cases) {
    LayerSession s;
    s.start();
    s.io->beginWrite(defaultOutputUnit);
    std::string outer = addTexts(*s.io, c.outerBefore, 0);
    s.io->beginWrite(defaultOutputUnit);
    std::string inner = addTexts(*s.io, c.inner, 5000);
    EXPECT_EQ(s.io->endWrite(), 0) << c.what;
    outer += addTexts(*s.io, c.outerAfter, 9000);
    EXPECT_EQ(s.io->endWrite(), 0) << c.what;
    expectTextsInRecords(s.host.out, inner + outer, c.what);
    EXPECT_EQ(s.finish(), 0) << c.what;
    EXPECT_EQ(s.host.liveAllocations(), 0u) << c.what;
  }
}

// A grown buffer is kept and reused: statements after it still write their
// own items only.
TEST(DescriptionBuffer, LaterStatementsReuseTheGrownBuffer) {
  LayerSession s;
  s.start();
  std::string joined;
  for (int32_t statement = 0; statement < 4; ++statement) {
    s.io->beginWrite(defaultOutputUnit);
    joined += addTexts(*s.io, repeated({statement * 300 + 1, 0}, 120), statement * 1000);
    EXPECT_EQ(s.io->endWrite(), 0) << "statement " << statement;
  }
  expectTextsInRecords(s.host.out, joined, "four statements");
}

// Output items that no statement will write are not laid out: they cost no
// room, so a text larger than the whole buffer makes it grow no more.
TEST(DescriptionBuffer, ItemsNoStatementWritesTakeNoRoom) {
  struct Case {
    const char* what;
    std::function<void(LayerSession&)> before;  // leaves no statement taking items
    int32_t endStatus;                          // of the statement's end after the text
    bool read = false;
  };
  const std::vector<Case> cases = {
      {"after the statement ended",
       [](LayerSession& s) {
         s.io->beginWrite(defaultOutputUnit);
         s.io->endWrite();
       },
       0},
      {"in a statement whose begin failed",
       [](LayerSession& s) { s.io->beginWrite(40000, nullptr, writeErrorsHandled); }, 6314},
      {"after an item that found no room",
       [](LayerSession& s) {
         s.io->beginWrite(defaultOutputUnit, nullptr, writeErrorsHandled);
         s.host.failAllocation(s.host.allocations + 1);
         std::string large(30000, 'a');
         s.io->writeText(textOf(large));
       },
       6700},
      {"in an input statement", [](LayerSession& s) { s.io->beginRead(defaultInputUnit); }, 0,
       true},
  };
  for (const Case& c : cases) {
    LayerSession s;
    s.host.feed("1\n");
    s.start();
    c.before(s);
    int32_t allocations = s.host.allocations;
    std::string large(30000, 'b');
    s.io->writeText(textOf(large));
    EXPECT_EQ(s.host.allocations, allocations) << c.what;
    EXPECT_EQ(c.read ? s.io->endRead() : s.io->endWrite(), c.endStatus) << c.what;
    EXPECT_EQ(s.host.out.find('b'), std::string::npos) << c.what;
  }
}

}  // namespace
