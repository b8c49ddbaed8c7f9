// Tests of the run-time error catalogue: the entries the run-time raises,
// the expansion rules (blanks around punctuation, shared tails,
// placeholders), the layout of the generated tables, a full comparison with
// the readable message list, and the generator's refusal of texts the store
// cannot hold.

#include "runtime/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One entry line of the readable list. The number is the catalogue's own, without the 6000 that a
// report adds, so 96 here is reported as 6096.
struct ListedEntry {
  int32_t number;
  std::string text;
};

// Binary mode keeps the bytes of each line as they are on disk. A file that cannot be opened gives
// an empty list rather than an error, so callers notice it by the count.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Entries come back in file order, which the comparison test takes to be index order.
std::vector<ListedEntry> readMessageList() {
  std::vector<ListedEntry> entries;
  for (const std::string& line : readLines(CATALOGUE_MESSAGES_FILE)) {
    // The start-up messages after the catalogue begin with "R".
    if (line.empty() || line[0] == '#' || line[0] == 'R')
      continue;
    // The first blank alone divides number from text: "96 array subscript out of range" has it at
    // position 2, so the text starts at 3. A second blank would stay in the text.
    size_t blank = line.find(' ');
    entries.push_back({std::stoi(line.substr(0, blank)), line.substr(blank + 1)});
  }
  return entries;
}

// Built from the reported length, not up to the '\0', so a wrong length shows up as a wrong text.
std::string textOf(int32_t index) {
  CatalogueText text = catalogueText(index);
  return std::string(text.bytes, static_cast<size_t>(text.length));
}

// A message closes either with the plain end code 0x8000 or with a tail code 0x9ppp, whose low
// twelve bits give the position where its text goes on. Both count as the end of the entry's own
// codes.
bool closesMessage(uint16_t code) { return code == 0x8000 || (code & 0xF000) == 0x9000; }

// Entries have no stored start, so it is found by passing `index` closing codes: entry 0 starts at
// 0, entry 1 just after the first closing code. The index must lie within the catalogue, or the
// walk runs off the table.
size_t entryStart(int32_t index) {
  size_t pos = 0;
  for (int32_t ends = 0; ends < index; ++pos)
    if (closesMessage(catalogueTables.codes[pos]))
      ++ends;
  return pos;
}

// The codes an entry stores itself, up to and including its end or tail code.
std::vector<uint16_t> ownCodes(int32_t index) {
  const auto codes = catalogueTables.codes;
  std::vector<uint16_t> own;
  size_t pos = entryStart(index);
  // The closing code is stored before it is tested, so back() of the result tells whether the
  // entry ends by itself or in a shared tail.
  do
    own.push_back(codes[pos]);
  while (!closesMessage(codes[pos++]));
  return own;
}

// The reverse of entryStart, for a position anywhere inside an entry. The count takes in closing
// codes strictly before the position, so a closing code belongs to the entry it closes.
int32_t entryOwningPosition(size_t position) {
  int32_t entry = 0;
  for (size_t pos = 0; pos < position; ++pos)
    if (closesMessage(catalogueTables.codes[pos]))
      ++entry;
  return entry;
}

// Words are stored end to end without separators: the first byte of each carries the flag 0x80 and
// the others stay below it. An 'a' that starts a word is held as 0xE1, and masking with 0x7F gives
// back 0x61. Reading stops at the next flagged byte, which for the last word is the lone 0x80 at
// the end.
std::string dictionaryWord(uint16_t offset) {
  const auto dictionary = catalogueTables.dictionary;
  std::string word(1, static_cast<char>(dictionary[offset] & 0x7F));
  for (size_t pos = offset + 1u; dictionary[pos] < 0x80; ++pos)
    word += static_cast<char>(dictionary[pos]);
  return word;
}

// Takes word and placeholder codes. Whatever is not a placeholder is used as a dictionary offset,
// so closing codes must be gone already, as they are after codesFrom.
std::string spell(uint16_t code) {
  switch (code & 0xF000) {
    case 0xA000:
      return "%s";
    case 0xC000:
      return "%d";
    case 0xD000:
      return "%c";
    default:
      return dictionaryWord(code);
  }
}

// The word and placeholder codes read from `pos` to the next 0x8000,
// following tail codes.
std::vector<uint16_t> codesFrom(size_t pos) {
  const auto codes = catalogueTables.codes;
  std::vector<uint16_t> read;
  // On a tail code the position jumps and the code found there is stored at once, without another
  // test. A tail must therefore point at a word or placeholder, not at a closing code. A tail met
  // later in the borrowed message is followed in the same way.
  for (; codes[pos] != 0x8000; ++pos) {
    if ((codes[pos] & 0xF000) == 0x9000)
      pos = codes[pos] & 0x0FFF;
    read.push_back(codes[pos]);
  }
  return read;
}

// Gives the words before the blank rules are applied, so a test can look at what is stored apart
// from the expanded text.
std::vector<std::string> wordsFrom(size_t pos) {
  std::vector<std::string> words;
  for (uint16_t code : codesFrom(pos))
    words.push_back(spell(code));
  return words;
}

std::vector<std::string> wordsOf(int32_t index) { return wordsFrom(entryStart(index)); }

bool endsWith(const std::vector<std::string>& words, const std::vector<std::string>& tail) {
  // The size is compared first, as otherwise the start of the range would lie before the first
  // word.
  return words.size() >= tail.size() &&
         std::equal(tail.begin(), tail.end(), words.end() - tail.size());
}

// ---- The entries the run-time raises ---------------------------------------

struct RaisedEntry {
  int32_t index;
  // The number as the user sees it: 6000 plus the catalogue number.
  int32_t report;
  const char* text;
};

TEST(CatalogueEntries, RaisedEntriesHaveTheirNumbersAndTexts) {
  const RaisedEntry raised[] = {
      {substringOutOfRange, 6097, "CHARACTER substring expression out of range"},
      {integerOverflowOnInput, 6100, "INTEGER overflow on input"},
      {invalidInteger, 6101, "invalid INTEGER"},
      {formattedIoNotConsistent, 6200, "formatted I/O not consistent with OPEN options"},
      {multipleRadixSpecifiers, 6302, "multiple radix specifiers"},
      {illegalRadixSpecifier, 6303, "illegal radix specifier"},
      {illegalUnitNumber, 6314, "illegal unit number"},
      {beyondEndOfFile, 6405, "external I/O illegal beyond end of file"},
      {terminalBufferOverflow, 6407, "terminal buffer overflow"},
      {fileReadOnly, 6421, "file read-only or locked against writing"},
      {noSpaceLeftOnDevice, 6422, "no space left on device"},
      {fileNotOpenForReading, 6500, "file not open for reading or file locked"},
      {endOfFileEncountered, 6501, "end of file encountered"},
      {positiveIntegerExpected, 6502, "positive integer expected in repeat field"},
      {multipleRepeatField, 6503, "multiple repeat field"},
      {invalidNumberInInput, 6504, "invalid number in input"},
      {directRecordOverflow, 6601, "direct record overflow"},
      {heapSpaceLimitExceeded, 6700, "heap space limit exceeded"},
      {illegalAdvanceValue, 6999, "illegal 'advance' value"},
      {sizeNeedsAdvanceNo, 6800, "SIZE specifier only allowed with ADVANCE = NO"},
      {endOfRecordEncountered, 6803, "end of record encountered"},
  };
  for (const RaisedEntry& entry : raised) {
    SCOPED_TRACE(entry.index);
    EXPECT_EQ(6000 + catalogueNumber(entry.index), entry.report);
    EXPECT_EQ(textOf(entry.index), entry.text);
  }
}

// Index order is not number order: the group 702 to 804 comes last, after 980 to 999. So number
// 999 has index 116, while 702 follows at 117. The ten groups add up to 220 entries.
TEST(CatalogueEntries, NumbersRunInTheirGroupsInIndexOrder) {
  const std::pair<int32_t, int32_t> groups[] = {{96, 106},  {200, 214}, {300, 319}, {400, 425},
                                                {500, 516}, {600, 602}, {700, 701}, {970, 972},
                                                {980, 999}, {702, 804}};
  std::vector<int32_t> expected;
  for (auto [first, last] : groups)
    for (int32_t number = first; number <= last; ++number)
      expected.push_back(number);
  // These two must stop the test on a mismatch, since the loop below indexes `expected` up to
  // catalogueSize.
  ASSERT_EQ(expected.size(), static_cast<size_t>(catalogueSize));
  ASSERT_EQ(catalogueTables.numbers.size(), expected.size());
  for (int32_t index = 0; index < catalogueSize; ++index)
    EXPECT_EQ(catalogueNumber(index), expected[index]) << "index " << index;
}

TEST(CatalogueEntries, IndicesOutsideTheCatalogueGiveNothing) {
  // Takes in the nearest index on either side, -1 and catalogueSize, as well as ones further out.
  for (int32_t index : {-3, -2, -1, catalogueSize, 100000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(catalogueNumber(index), 0);
    CatalogueText text = catalogueText(index);
    EXPECT_EQ(text.length, 0);
    // Even without a text, the pointer must lead to a readable empty string, so a caller may print
    // it unchecked.
    EXPECT_EQ(text.bytes[0], '\0');
  }
}

// ---- Every entry against the readable list ---------------------------------

TEST(CatalogueEntries, EveryEntryExpandsToItsListedText) {
  std::vector<ListedEntry> listed = readMessageList();
  ASSERT_EQ(listed.size(), static_cast<size_t>(catalogueSize));
  for (int32_t index = 0; index < catalogueSize; ++index) {
    SCOPED_TRACE(index);
    CatalogueText text = catalogueText(index);
    EXPECT_GT(text.length, 0);
    // The terminator stands just past the counted length and is not part of it.
    EXPECT_EQ(text.bytes[text.length], '\0');
    EXPECT_EQ(catalogueNumber(index), listed[index].number);
    EXPECT_EQ(textOf(index), listed[index].text);
  }
}

// ---- Expansion rules -------------------------------------------------------

struct PunctuationCase {
  int32_t index;
  const char* text;
  const char* word;  // the stored word that carries the punctuation
};

// A word beginning with "," or " " takes the place of the blank before it;
// any other word, ":" included, keeps its blank.
TEST(CatalogueExpansion, BlankBeforeCommaOrBlankWordIsDropped) {
  // In the second case "," follows "expected" directly. In the third the stored word " ," brings
  // its own blank, so one blank, not two, precedes the comma, while the quote after it gets the
  // usual one.
  const PunctuationCase cases[] = {
      {20, "file already open : parameter mismatch", ":"},
      {8, "LOGICAL value expected, found %c", ","},
      {54, "value separator ' , ' not allowed here", " ,"},
  };
  for (const PunctuationCase& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(textOf(c.index), c.text);
    std::vector<std::string> words = wordsOf(c.index);
    // The text alone would also be right if the punctuation were stored as part of a neighbouring
    // word. Finding it as a word of its own shows that the blank rule was really at work.
    EXPECT_NE(std::find(words.begin(), words.end(), c.word), words.end());
  }
}

TEST(CatalogueExpansion, TailCodesShareTheEndOfAnEarlierMessage) {
  int tails = 0;
  for (int32_t index = 0; index < catalogueSize; ++index) {
    uint16_t last = ownCodes(index).back();
    if (last == 0x8000)
      continue;
    ++tails;
    SCOPED_TRACE(index);
    // The low twelve bits are a position in the code table, not an entry index. It is checked
    // against the table size before anything is read through it.
    size_t target = last & 0x0FFF;
    ASSERT_LT(target, catalogueTables.codes.size());
    // codesFrom stores the code at the target without testing it, so a closing code there would be
    // taken for a word.
    EXPECT_FALSE(closesMessage(catalogueTables.codes[target]));
    int32_t owner = entryOwningPosition(target);
    // Tails point back to an earlier entry, so following one after another must come to an end.
    EXPECT_LT(owner, index);
    // Read to the final end code, so the comparison holds even where the owner ends in a tail
    // itself.
    std::vector<std::string> shared = wordsFrom(target);
    EXPECT_TRUE(endsWith(wordsOf(owner), shared));
    EXPECT_TRUE(endsWith(wordsOf(index), shared));
  }
  // Without at least one tail the loop would have checked nothing and still passed.
  EXPECT_GT(tails, 0);
}

TEST(CatalogueExpansion, SharedTailIsFollowedIntoTheOtherMessage) {
  // "out of range" is stored once, with the first message that ends so.
  std::vector<uint16_t> own = ownCodes(substringOutOfRange);
  // Fatal, because the low bits below are a position only if the last code is a tail code.
  ASSERT_EQ(own.back() & 0xF000, 0x9000);
  EXPECT_EQ(entryOwningPosition(own.back() & 0x0FFF), 0);
  EXPECT_EQ(textOf(0), "array subscript out of range");
  EXPECT_EQ(textOf(substringOutOfRange), "CHARACTER substring expression out of range");
}

struct PlaceholderCase {
  int32_t index;
  // The top four bits of the placeholder code; the low twelve are ignored in the comparison.
  uint16_t kind;
  const char* text;
};

TEST(CatalogueExpansion, PlaceholderCodesExpandToFormatDirectives) {
  const PlaceholderCase cases[] = {
      {15, 0xA000, "cannot open file %s"},
      {41, 0xC000, "unit %d not connected"},
      {8, 0xD000, "LOGICAL value expected, found %c"},
  };
  for (const PlaceholderCase& c : cases) {
    SCOPED_TRACE(c.index);
    std::vector<uint16_t> read = codesFrom(entryStart(c.index));
    // Looks for the code itself, since a "%s" stored as an ordinary dictionary word would expand
    // to the same text.
    bool stored = std::any_of(read.begin(), read.end(),
                              [&](uint16_t code) { return (code & 0xF000) == c.kind; });
    EXPECT_TRUE(stored);
    EXPECT_EQ(textOf(c.index), c.text);
  }
}

// ---- Layout of the generated tables ----------------------------------------

TEST(CatalogueTables, DictionaryHoldsEachWordOnceAndEndsWithLoneFlag) {
  const auto dictionary = catalogueTables.dictionary;
  ASSERT_GE(dictionary.size(), 2u);
  EXPECT_EQ(dictionary.back(), 0x80);
  // Bytes before the first flagged one would belong to no word.
  EXPECT_NE(dictionary[0] & 0x80, 0);
  std::set<std::string> words;
  // The last byte is left out: it only ends the word before it, and dictionaryWord would read past
  // the table from there.
  for (size_t pos = 0; pos + 1 < dictionary.size(); ++pos) {
    if ((dictionary[pos] & 0x80) == 0)
      continue;
    std::string word = dictionaryWord(static_cast<uint16_t>(pos));
    // insert() reports false for a word already in the set.
    EXPECT_TRUE(words.insert(word).second) << "\"" << word << "\" twice";
  }
}

TEST(CatalogueTables, EveryCodeIsOneOfTheKnownKinds) {
  const auto codes = catalogueTables.codes;
  const auto dictionary = catalogueTables.dictionary;
  int ends = 0;
  for (size_t pos = 0; pos < codes.size(); ++pos) {
    uint16_t code = codes[pos];
    SCOPED_TRACE(pos);
    if (code < 0x8000) {
      // Adding 1 rules out the offset of the lone flag at the end, which starts no word.
      ASSERT_LT(code + 1u, dictionary.size());
      EXPECT_NE(dictionary[code] & 0x80, 0) << "not the start of a word";
      continue;
    }
    if (closesMessage(code)) {
      ++ends;
      continue;
    }
    uint16_t kind = code & 0xF000;
    EXPECT_TRUE(kind == 0xA000 || kind == 0xC000 || kind == 0xD000);
  }
  // One closing code for each entry, with the last code of the table being one, means that no
  // codes are left over after the final entry.
  EXPECT_EQ(ends, catalogueSize);
  EXPECT_TRUE(closesMessage(codes.back()));
  // A tail code has twelve bits for its target, so 0x0FFF is the highest position it can name.
  EXPECT_LT(codes.size(), 0x1000u);
}

// ---- The generator ---------------------------------------------------------

// A folder of the test's own under the temporary folder, removed with its
// contents at the end: runs at the same time never touch each other's files.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    auto clock = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name =
          "catalogue-" + std::to_string(random()) + "-" + std::to_string(clock + attempt);
      path_ = std::filesystem::path(testing::TempDir()) / name;
      // create_directory gives false for a folder that already exists, and the next attempt then
      // draws another name. Other failures throw from here.
      if (std::filesystem::create_directory(path_))
        return;
    }
    throw std::runtime_error("no fresh folder under " + testing::TempDir());
  }
  ~ScratchFolder() {
    // Taking an error code keeps remove_all from throwing out of the destructor; a folder that
    // cannot be removed is left behind silently.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, perhaps while the other object still uses
  // it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct RefusedText {
  const char* what;
  // Stands in for the first entry of the list. An empty line leaves the list unchanged, which is
  // the one case the generator must accept.
  std::string line;
};

// Each case replaces one line of the real list, so the fixture is otherwise
// one the generator accepts.
TEST(CatalogueGenerator, RefusesTextsTheStoreCannotHold) {
  // The unchanged list comes first and shows that the generator runs at all; without it, a
  // generator that failed on everything would pass. For "number used twice" the first entry takes
  // 97, which the second already has.
  const RefusedText cases[] = {
      {"accepted as is", ""},
      {"leading blank", "96  array subscript out of range"},
      {"trailing blank", "96 array subscript out of range "},
      {"leading comma", "96 ,array subscript out of range"},
      {"empty text", "96 "},
      {"byte above 0x7F", "96 array subscript \xC3\xA9 out of range"},
      {"control character", "96 array\tsubscript out of range"},
      {"number used twice", "97 array subscript out of range"},
      {"text too long", "96 " + std::string(catalogueTextCapacity, 'x')},
      {"start-up message amid the catalogue", "R6096 array subscript out of range"},
  };
  std::vector<std::string> lines = readLines(CATALOGUE_MESSAGES_FILE);
  size_t first = 0;
  // Passes the comments and empty lines at the top, so `first` is the entry numbered 96 that the
  // cases rewrite.
  while (lines[first].empty() || lines[first][0] == '#')
    ++first;
  ScratchFolder folder;
  std::filesystem::path list = folder.path() / "catalogue_fixture.txt";
  std::filesystem::path output = folder.path() / "catalogue_fixture.cpp";
  for (const RefusedText& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> fixture = lines;
    if (!c.line.empty())
      fixture[first] = c.line;
    // The stream is a temporary, destroyed at the end of this statement, so the list is flushed
    // and closed before the generator opens it.
    std::ofstream(list, std::ios::binary) << [&] {
      std::string all;
      for (const std::string& line : fixture)
        all += line + "\n";
      return all;
    }();
    // The accepted case leaves an output behind, which would otherwise make the later refusals
    // look as if they had written one.
    std::filesystem::remove(output);
    // The paths are quoted in case the temporary folder has blanks in its name. The generator's
    // messages are dropped, as its exit status and its output file are what counts.
    std::string command = std::string("\"") + CATALOGUE_GENERATOR + "\" \"" + list.string() +
                          "\" \"" + output.string() + "\" >/dev/null 2>&1";
    bool accepted = std::system(command.c_str()) == 0;
    EXPECT_EQ(accepted, c.line.empty());
    // A refusal must also leave no output, so a build cannot go on with half a table.
    EXPECT_EQ(std::filesystem::exists(output), c.line.empty());
  }
}

}  // namespace
