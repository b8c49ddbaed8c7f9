// Fixed-length text values: trimmed length, assignment and joins.
#include "runtime/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

#include "host/fake_host.h"
#include "runtime/process.h"
#include "runtime/report_texts.h"

namespace {

// A started process whose heap the joins draw on.
struct Heap {
  Heap() { process.startUp(); }
  // Declared before the process, which is built with a reference to it: members are constructed in
  // this order and destroyed in reverse.
  FakeHost host;
  Process process{host};
};

// Refers to the string's own bytes, so assignments show in the string, which must outlive the
// value. The non-const reference keeps temporaries out.
FixedText text(std::string& s) { return {s.data(), static_cast<int32_t>(s.size())}; }

TEST(TrimmedLength, CountsUpToTheLastNonBlank) {
  struct Case {
    std::string value;
    int32_t expected;
  } cases[] = {
      {"Ali       ", 3},           {"          ", 0},  {"", 0},
      {std::string(10, '\0'), 10}, {"Ali\t      ", 4},
  };
  for (Case& c : cases)
    EXPECT_EQ(trimmedLength(text(c.value)), c.expected) << '"' << c.value << '"';
}

TEST(AssignText, CutsPadsAndHandlesOverlap) {
  std::string target = "xxxxx";
  std::string longer = "abcdefgh";
  assignText(wholeText(text(target)), wholeText(text(longer)));
  EXPECT_EQ(target, "abcde");

  std::string shorter = "ab";
  assignText(wholeText(text(target)), wholeText(text(shorter)));
  EXPECT_EQ(target, "ab   ");

  target = "xxxxx";
  // A piece runs from its first to its last position, counted from 1 with both included, so 2 to 1
  // is empty.
  assignText(wholeText(text(target)), TextPiece{shorter.data(), 2, 1});
  EXPECT_EQ(target, "     ") << "an empty source fills with blanks";

  target = "xxxxx";
  assignText(TextPiece{target.data(), 3, 2}, wholeText(text(shorter)));
  EXPECT_EQ(target, "xxxxx") << "an empty target is not written";

  std::string both = "abcdef";
  // Copying byte by byte from the front would spread the first letter and give "aaaaaa".
  assignText(TextPiece{both.data(), 2, 6}, TextPiece{both.data(), 1, 5});
  EXPECT_EQ(both, "aabcde") << "overlapping source read before the target is written";
}

// Trimming a blank first name gives the piece 1 to 0, which is empty, so the joining blank leads
// the result. Two full names need 10 + 1 + 10 = 21 places, and the last letter is cut to fit 20.
TEST(ConcatText, JoinsTrimmedNamesIntoTheFullName) {
  struct Case {
    std::string first, last, expected;
  } cases[] = {
      {"Ali       ", "Veli      ", "Ali Veli            "},
      {"          ", "Veli      ", " Veli               "},
      {"Abcdefghij", "Klmnopqrst", "Abcdefghij Klmnopqrs"},
  };
  for (Case& c : cases) {
    Heap heap;
    // Counted after start-up, so blocks the process already holds are not taken for a leak.
    size_t liveBefore = heap.host.liveAllocations();
    std::string full(20, '\0');
    std::string blank = " ";
    concatText(
        heap.process, wholeText(text(full)),
        {TextPiece{c.first.data(), 1, trimmedLength(text(c.first))}, TextPiece{blank.data(), 1, 1},
         TextPiece{c.last.data(), 1, trimmedLength(text(c.last))}});
    EXPECT_EQ(full, c.expected);
    EXPECT_EQ(heap.host.liveAllocations(), liveBefore) << "the working buffer was not released";
  }
}

TEST(ConcatText, NoPiecesOrEmptyPiecesGiveBlanks) {
  Heap heap;
  std::string target = "xxxx";
  concatText(heap.process, wholeText(text(target)), {});
  EXPECT_EQ(target, "    ");
  target = "xxxx";
  // Positions 3 to 1 are empty although the piece lies in the target itself, so nothing of "xxxx"
  // survives.
  concatText(heap.process, wholeText(text(target)), {TextPiece{target.data(), 3, 1}});
  EXPECT_EQ(target, "    ");
}

TEST(ConcatText, PiecesOverlappingTheTargetAreReadFirst) {
  Heap heap;
  std::string value = "abcdef";
  // Written straight into the target, "def" would replace "abc" before the second piece was read,
  // and the result would be "defdef".
  concatText(heap.process, wholeText(text(value)),
             {TextPiece{value.data(), 4, 6}, TextPiece{value.data(), 1, 3}});
  EXPECT_EQ(value, "defabc");
}

TEST(ConcatText, NoRoomForTheWorkingBufferIsReportedAndEndsTheRun) {
  Heap heap;
  // Start-up has already made its allocations, so the next one is the first that the join asks
  // for.
  heap.host.failAllocation(heap.host.allocations + 1);
  std::string target = "xxxx";
  std::string piece = "ab";
  // The fake host ends a run by throwing FakeExit; -1 left in place means that the run did not
  // end.
  int32_t status = -1;
  try {
    concatText(heap.process, wholeText(text(target)), {wholeText(text(piece))});
  } catch (const FakeExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(heap.host.err, heapReport);
  // The buffer must be obtained before the first byte of the target is written.
  EXPECT_EQ(target, "xxxx") << "the target is left as it was";
}

// A checked assignment from "abcdefghij" into "0123456789", both of length
// 10.
struct CheckedAssignment {
  // Positions count from 1, and the last one is included.
  int32_t targetFirst, targetLast, sourceFirst, sourceLast;
};

// Unlike assignText, the checked form refuses an empty piece, as the last case shows. In the third
// case "ij" goes into positions 3 to 6 and is padded to "ij  ", between the untouched "01" and
// "6789".
TEST(CheckedDesignation, BoundsAreOneToTheDeclaredLength) {
  struct Case {
    const char* what;
    CheckedAssignment a;
    const char* result;  // nullptr: refused, the run ends with the report
  } cases[] = {
      {"whole values", {1, 10, 1, 10}, "abcdefghij"},
      {"one character at each end", {10, 10, 1, 1}, "012345678a"},
      {"a shorter source pads", {3, 6, 9, 10}, "01ij  6789"},
      {"first position 0", {0, 3, 1, 3}, nullptr},
      {"negative first position", {1, 3, -1, 2}, nullptr},
      {"last beyond the length", {1, 3, 8, 11}, nullptr},
      {"first beyond the length", {11, 11, 1, 1}, nullptr},
      {"empty piece", {1, 3, 2, 1}, nullptr},
  };
  for (const Case& c : cases) {
    // A new process and host for each case, since a refusal ends the run and leaves its report in
    // `err`.
    Heap heap;
    std::string target = "0123456789", source = "abcdefghij";
    int32_t status = -1;
    try {
      assignCheckedText(heap.process, text(target), c.a.targetFirst, c.a.targetLast, text(source),
                        c.a.sourceFirst, c.a.sourceLast);
    } catch (const FakeExit& exit) {
      status = exit.status;
    }
    if (c.result == nullptr) {
      EXPECT_EQ(status, 1) << c.what;
      EXPECT_EQ(heap.host.err, substringReport) << c.what;
      // Both designations must be checked before copying starts, because a bad source bound may
      // come with a valid target.
      EXPECT_EQ(target, "0123456789") << c.what << ": nothing is written";
    } else {
      EXPECT_EQ(status, -1) << c.what;
      EXPECT_EQ(heap.host.err, "") << c.what;
      EXPECT_EQ(target, c.result) << c.what;
    }
  }
}

}  // namespace
