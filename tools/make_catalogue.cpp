// make_catalogue: the build step that turns the readable message list
// (src/runtime/catalogue_messages.txt, one "NUMBER TEXT" line per entry in
// index order) into the C++ source of the compact catalogue tables: a word
// dictionary, one list of 16-bit codes with shared tails, and a number table;
// and the start-up messages listed after the catalogue ("R6NNN TEXT") into a
// table of whole messages.
//
// The store can only say "words joined by single blanks, except that a word
// beginning with ',' or ' ' takes the place of the blank before it", so each
// text is cut into words that spell it back exactly under that rule, and the
// cut is checked by expanding it again. A text the store cannot hold stops
// the build with a message naming its line.
//
// Usage: make_catalogue <messages.txt> <output.cpp>

#include "runtime/catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Entry {
  int32_t number;
  std::string text;
  int line;
};

using Codes = std::vector<uint16_t>;

// Orders code lists element by element, a list before every longer one it
// begins. Written out here rather than left to the library's `<` on
// vectors, whose fast paths for small integers have compared raw bytes on
// some targets: the tables must come out the same whichever machine builds
// them.
struct CodesBefore {
  bool operator()(const Codes& left, const Codes& right) const {
    size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i)
      if (left[i] != right[i])
        return left[i] < right[i];
    return left.size() < right.size();
  }
};

class CatalogueError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string where(int line) { return "line " + std::to_string(line) + ": "; }

// ---- Reading the list ------------------------------------------------------

Entry parseEntry(const std::string& line, int lineNumber) {
  size_t blank = line.find(' ');
  if (blank == std::string::npos || blank == 0)
    throw CatalogueError(where(lineNumber) + "expected \"NUMBER TEXT\"");
  std::string digits = line.substr(0, blank);
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6)
    throw CatalogueError(where(lineNumber) + "bad number \"" + digits + "\"");
  return {std::stoi(digits), line.substr(blank + 1), lineNumber};
}

// A start-up message's line: "R6", three digits, one blank, the text.
Entry parseStartupEntry(const std::string& line, int lineNumber) {
  Entry entry = parseEntry(line.substr(1), lineNumber);
  if (line.find(' ') != 5 || entry.number < 6000)
    throw CatalogueError(where(lineNumber) + "expected \"R6NNN TEXT\"");
  for (unsigned char c : entry.text)
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\')
      throw CatalogueError(where(lineNumber) + "only printable ASCII without '\"' or '\\'");
  entry.number -= 6000;
  return entry;
}

struct EntryList {
  std::vector<Entry> catalogue;
  std::vector<Entry> startup;
};

EntryList readEntries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw CatalogueError("cannot read " + path);
  EntryList entries;
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    if (line[0] == 'R')
      entries.startup.push_back(parseStartupEntry(line, lineNumber));
    else if (!entries.startup.empty())
      throw CatalogueError(where(lineNumber) + "catalogue entry after the start-up messages");
    else
      entries.catalogue.push_back(parseEntry(line, lineNumber));
  }
  return entries;
}

void checkNumbersUnique(const std::vector<Entry>& entries) {
  std::set<int32_t> seen;
  for (const Entry& entry : entries)
    if (!seen.insert(entry.number).second)
      throw CatalogueError(where(entry.line) + "number " + std::to_string(entry.number) +
                           " used twice");
}

// ---- Cutting a text into words ---------------------------------------------

bool joinsPrevious(const std::string& word) { return word[0] == ',' || word[0] == ' '; }

// The expansion rule of the run-time, applied to words instead of codes.
std::string joinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (joinsPrevious(word) && !text.empty() && text.back() == ' ')
      text.pop_back();
    text += word;
    text += ' ';
  }
  if (!text.empty())
    text.pop_back();
  return text;
}

void checkStorable(const Entry& entry) {
  const std::string& text = entry.text;
  if (text.empty())
    throw CatalogueError(where(entry.line) + "empty text");
  if (text.size() >= static_cast<size_t>(catalogueTextCapacity))
    throw CatalogueError(where(entry.line) + "text longer than " +
                         std::to_string(catalogueTextCapacity - 1) + " bytes");
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E)
      throw CatalogueError(where(entry.line) + "only printable ASCII can be stored");
  // Nothing precedes the first word, so it cannot take a blank's place, and
  // a blank at the end would be taken away by the last step of expansion.
  if (text.front() == ' ' || text.front() == ',' || text.back() == ' ')
    throw CatalogueError(where(entry.line) + "text may not begin with ' ' or ',' or end with ' '");
}

// Words are cut at single blanks and in front of every comma. A comma that
// follows a blank, and a run of blanks, cannot be written with the implied
// blank, so such a word carries its blanks itself.
std::vector<std::string> cutIntoWords(const std::string& text) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = pos;
    if (text[pos] == ' ') {
      bool carriesBlanks = text[pos + 1] == ' ' || text[pos + 1] == ',';
      if (carriesBlanks)
        while (text[pos] == ' ')
          ++pos;
      else
        start = ++pos;
    }
    ++pos;  // the word's first non-blank character, which may be a comma
    while (pos < text.size() && text[pos] != ' ' && text[pos] != ',')
      ++pos;
    words.push_back(text.substr(start, pos - start));
  }
  return words;
}

std::vector<std::string> wordsOf(const Entry& entry) {
  checkStorable(entry);
  std::vector<std::string> words = cutIntoWords(entry.text);
  if (joinWords(words) != entry.text)
    throw CatalogueError(where(entry.line) +
                         "text cannot be stored: it does not expand back "
                         "to itself");
  return words;
}

// ---- Building the tables ---------------------------------------------------

class CatalogueBuilder {
 public:
  void addMessage(const std::vector<std::string>& words, int line) {
    Codes own;
    for (const std::string& word : words)
      own.push_back(codeFor(word, line));
    size_t shared = 0;
    uint16_t tailPosition = 0;
    findSharedTail(own, shared, tailPosition);
    size_t start = codes_.size();
    codes_.insert(codes_.end(), own.begin(), own.end() - shared);
    codes_.push_back(shared ? catalogueTailCode | tailPosition : catalogueEndCode);
    Codes tail = shared ? tailsAt_.at(tailPosition) : Codes{};
    rememberTails(start, tail);
  }

  std::vector<uint8_t> dictionary() const {
    std::vector<uint8_t> bytes = dictionary_;
    bytes.push_back(0x80);
    return bytes;
  }

  const Codes& codes() const { return codes_; }

 private:
  uint16_t codeFor(const std::string& word, int line) {
    if (word == "%s")
      return catalogueStringCode;
    if (word == "%d")
      return catalogueIntegerCode;
    if (word == "%c")
      return catalogueCharacterCode;
    auto found = offsets_.find(word);
    if (found != offsets_.end())
      return found->second;
    if (dictionary_.size() >= catalogueEndCode)
      throw CatalogueError(where(line) + "dictionary full");
    auto offset = static_cast<uint16_t>(dictionary_.size());
    dictionary_.push_back(static_cast<uint8_t>(word[0] | 0x80));
    dictionary_.insert(dictionary_.end(), word.begin() + 1, word.end());
    offsets_.emplace(word, offset);
    return offset;
  }

  // The longest ending of `own` that some earlier message already spells
  // from a position a tail code can reach.
  void findSharedTail(const Codes& own, size_t& shared, uint16_t& position) const {
    for (size_t length = own.size(); length > 0; --length) {
      Codes ending(own.end() - length, own.end());
      auto found = tailPositions_.find(ending);
      if (found == tailPositions_.end())
        continue;
      shared = length;
      position = found->second;
      return;
    }
  }

  // Records what the message just stored spells from each of its own codes
  // onwards (following its tail code), so later messages can share it.
  void rememberTails(size_t start, const Codes& sharedTail) {
    size_t end = codes_.size() - 1;  // the message's end or tail code
    for (size_t pos = start; pos < end && pos < catalogueTailReach; ++pos) {
      Codes tail(codes_.begin() + pos, codes_.begin() + end);
      tail.insert(tail.end(), sharedTail.begin(), sharedTail.end());
      auto position = static_cast<uint16_t>(pos);
      tailsAt_[position] = tail;
      tailPositions_.emplace(tail, position);
    }
  }

  std::vector<uint8_t> dictionary_;
  std::map<std::string, uint16_t> offsets_;
  Codes codes_;
  std::map<uint16_t, Codes> tailsAt_;
  std::map<Codes, uint16_t, CodesBefore> tailPositions_;
};

// ---- Writing the source ----------------------------------------------------

template <typename Value>
void writeArray(std::ostream& out, const char* type, const char* name,
                const std::vector<Value>& values, int perLine) {
  out << "constexpr " << type << ' ' << name << "[] = {";
  for (size_t i = 0; i < values.size(); ++i) {
    out << (i % perLine == 0 ? "\n   " : "") << ' ';
    if constexpr (sizeof(Value) == 4)
      out << values[i];
    else
      out << "0x" << std::hex << static_cast<unsigned>(values[i]) << std::dec;
    out << ',';
  }
  out << "\n};\n\n";
}

void writeStartupMessages(std::ostream& out, const std::vector<Entry>& entries) {
  out << "constexpr StartupMessage startupMessages[] = {\n";
  for (const Entry& entry : entries)
    out << "    {" << entry.number << ", \"R" << 6000 + entry.number << "\\r\\n- " << entry.text
        << "\\r\\n\"},\n";
  out << "};\n\n";
}

std::string tablesSource(const CatalogueBuilder& builder, const EntryList& list) {
  const std::vector<Entry>& entries = list.catalogue;
  std::vector<int32_t> numbers;
  for (const Entry& entry : entries)
    numbers.push_back(entry.number);
  std::ostringstream out;
  out << "// The compact run-time error catalogue, generated by make_catalogue\n"
         "// from catalogue_messages.txt. Edit the list, not this file.\n\n"
         "#include \"runtime/catalogue.h\"\n\nnamespace {\n\n";
  writeArray(out, "uint8_t", "dictionary", builder.dictionary(), 12);
  writeArray(out, "uint16_t", "codes", builder.codes(), 10);
  writeArray(out, "int32_t", "numbers", numbers, 10);
  writeStartupMessages(out, list.startup);
  out << "}  // namespace\n\n"
         "extern const CatalogueTables catalogueTables = {dictionary, codes, "
         "numbers, startupMessages};\n";
  return out.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  out.close();
  if (!out)
    throw CatalogueError("cannot write " + path);
}

void makeCatalogue(const std::string& listPath, const std::string& outputPath) {
  EntryList entries = readEntries(listPath);
  if (entries.catalogue.size() != static_cast<size_t>(catalogueSize))
    throw CatalogueError("expected " + std::to_string(catalogueSize) + " entries, found " +
                         std::to_string(entries.catalogue.size()));
  checkNumbersUnique(entries.catalogue);
  checkNumbersUnique(entries.startup);
  CatalogueBuilder builder;
  for (const Entry& entry : entries.catalogue)
    builder.addMessage(wordsOf(entry), entry.line);
  writeFile(outputPath, tablesSource(builder, entries));
  std::cout << "catalogue: " << builder.dictionary().size() << " dictionary bytes, "
            << builder.codes().size() << " codes\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_catalogue <messages.txt> <output.cpp>\n";
    return EXIT_FAILURE;
  }
  try {
    makeCatalogue(argv[1], argv[2]);
  } catch (const CatalogueError& error) {
    std::cerr << argv[1] << ": " << error.what() << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
