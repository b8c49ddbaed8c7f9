// Fixed-length text values: trimmed length, assignment and joins.
#include "dialog/fixed_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Scratch memory from the C heap, or none at all.
class TestScratch : public ScratchMemory {
 public:
  char* obtainScratch(int32_t size) override {
    ++obtained;
    return static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  }
  void releaseScratch(char* block) override {
    ++released;
    std::free(block);
  }
  int obtained = 0;
  int released = 0;
};

// The result points into the string's own bytes, so writes through it change the string, which
// must stay alive and keep its size meanwhile.
FixedText text(std::string& s) { return {s.data(), static_cast<int32_t>(s.size())}; }

TEST(TrimmedLength, CountsUpToTheLastNonBlank) {
  // Only the space counts as blank: ten zero bytes give 10, and the tab after "Ali" gives 4.
  struct Case {
    std::string value;
    int32_t expected;
  } cases[] = {
      {"Ali       ", 3},
      {"          ", 0},
      {"", 0},
      {std::string(10, '\0'), 10},
      {"Ali\t      ", 4},
  };
  for (Case& c : cases)
    EXPECT_EQ(trimmedLength(text(c.value)), c.expected) << '"' << c.value << '"';
}

TEST(AssignText, CutsPadsAndHandlesOverlap) {
  std::string target = "xxxxx";
  std::string longer = "abcdefgh";
  assignText(wholeText(text(target)), wholeText(text(longer)));
  EXPECT_EQ(target, "abcde");

  // The target still holds "abcde", so the three blanks must overwrite "cde", not just follow
  // "ab".
  std::string shorter = "ab";
  assignText(wholeText(text(target)), wholeText(text(shorter)));
  EXPECT_EQ(target, "ab   ");

  target = "xxxxx";
  // Piece bounds are 1-based and inclusive, so 2 to 1 has length 0.
  assignText(wholeText(text(target)), TextPiece{shorter.data(), 2, 1});
  EXPECT_EQ(target, "     ") << "an empty source fills with blanks";

  target = "xxxxx";
  assignText(TextPiece{target.data(), 3, 2}, wholeText(text(shorter)));
  EXPECT_EQ(target, "xxxxx") << "an empty target is not written";

  std::string both = "abcdef";
  // Bytes 1 to 5 move to 2 to 6; a plain forward byte copy would repeat the first byte and give
  // "aaaaaa".
  assignText(TextPiece{both.data(), 2, 6}, TextPiece{both.data(), 1, 5});
  EXPECT_EQ(both, "aabcde") << "overlapping source read before the target is written";
}

TEST(ConcatText, JoinsTrimmedNamesIntoTheFullName) {
  struct Case {
    std::string first, last, expected;
  } cases[] = {
      {"Ali       ", "Veli      ", "Ali Veli            "},
      {"          ", "Veli      ", " Veli               "},
      {"Abcdefghij", "Klmnopqrst", "Abcdefghij Klmnopqrs"},
  };
  for (Case& c : cases) {
    TestScratch scratch;
    // Zero bytes are not blanks, so any padding the join failed to write would show in the
    // comparison.
    std::string full(20, '\0');
    std::string blank = " ";
    concatText(scratch, wholeText(text(full)),
               {TextPiece{c.first.data(), 1, trimmedLength(text(c.first))},
                TextPiece{blank.data(), 1, 1},
                TextPiece{c.last.data(), 1, trimmedLength(text(c.last))}});
    EXPECT_EQ(full, c.expected);
    // Equal counts mean each block was given back; they also hold if the join needed no scratch.
    EXPECT_EQ(scratch.obtained, scratch.released);
  }
}

TEST(ConcatText, NoPiecesOrEmptyPiecesGiveBlanks) {
  TestScratch scratch;
  std::string target = "xxxx";
  concatText(scratch, wholeText(text(target)), {});
  EXPECT_EQ(target, "    ");
  target = "xxxx";
  // Bounds 3 to 1 work out to length -1, which must count as empty.
  concatText(scratch, wholeText(text(target)), {TextPiece{target.data(), 3, 1}});
  EXPECT_EQ(target, "    ");
}

TEST(ConcatText, PiecesOverlappingTheTargetAreReadFirst) {
  TestScratch scratch;
  std::string value = "abcdef";
  // Writing "def" straight into the target would destroy "abc" before the second piece is read,
  // giving "defdef".
  concatText(scratch, wholeText(text(value)),
             {TextPiece{value.data(), 4, 6}, TextPiece{value.data(), 1, 3}});
  EXPECT_EQ(value, "defabc");
}

}  // namespace
