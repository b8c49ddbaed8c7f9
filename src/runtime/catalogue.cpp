// Looks up and expands entries of the run-time error catalogue.
//
// The tables are generated from catalogue_messages.txt at build time. There
// is no index of where each message starts: an entry is found by walking the
// code list and counting message ends, which costs little because a text is
// expanded at most once per raised error, and keeps the store small.

#include "runtime/catalogue.h"

#include <cstddef>

namespace {

bool isValidIndex(int32_t index) {
  return index >= 0 && index < catalogueSize &&
         static_cast<size_t>(index) < catalogueTables.numbers.size();
}

uint16_t kindOf(uint16_t code) { return code & catalogueKindMask; }

bool isWord(uint16_t code) { return code < catalogueEndCode; }

bool isTail(uint16_t code) { return kindOf(code) == catalogueTailCode; }

// Both an end code and a tail code close a message's own codes.
bool endsMessage(uint16_t code) { return code == catalogueEndCode || isTail(code); }

// Position of the first code of entry `index`: the code after the index-th
// message end. The size of the code list if the list has fewer entries.
size_t entryStart(int32_t index) {
  const auto codes = catalogueTables.codes;
  size_t pos = 0;
  for (int32_t ends = 0; ends < index && pos < codes.size(); ++pos)
    if (endsMessage(codes[pos]))
      ++ends;
  return pos;
}

// Appends what fits; a full text stays full, which also ends any walk.
void appendBytes(CatalogueText& text, const char* bytes, size_t count) {
  for (size_t i = 0; i < count && text.length < catalogueTextCapacity; ++i)
    text.bytes[text.length++] = bytes[i];
}

bool isFull(const CatalogueText& text) { return text.length >= catalogueTextCapacity; }

void removeTrailingBlank(CatalogueText& text) {
  if (text.length > 0 && text.bytes[text.length - 1] == ' ')
    --text.length;
}

bool isFlagged(uint8_t byte) { return (byte & 0x80) != 0; }

// A word beginning with ',' or ' ' takes the place of the blank before it.
void appendWord(CatalogueText& text, uint16_t offset) {
  const auto dictionary = catalogueTables.dictionary;
  if (offset >= dictionary.size() || !isFlagged(dictionary[offset]))
    return;
  char first = static_cast<char>(dictionary[offset] & 0x7F);
  if (first == ',' || first == ' ')
    removeTrailingBlank(text);
  appendBytes(text, &first, 1);
  for (size_t pos = offset + 1u; pos < dictionary.size() && !isFlagged(dictionary[pos]); ++pos) {
    char letter = static_cast<char>(dictionary[pos]);
    appendBytes(text, &letter, 1);
  }
}

void appendPlaceholder(CatalogueText& text, uint16_t code) {
  switch (kindOf(code)) {
    case catalogueStringCode:
      appendBytes(text, "%s", 2);
      break;
    case catalogueIntegerCode:
      appendBytes(text, "%d", 2);
      break;
    case catalogueCharacterCode:
      appendBytes(text, "%c", 2);
      break;
    default:
      break;
  }
}

// One word or placeholder, then the blank that separates it from the next.
void appendCode(CatalogueText& text, uint16_t code) {
  if (isWord(code))
    appendWord(text, code);
  else
    appendPlaceholder(text, code);
  appendBytes(text, " ", 1);
}

void expandFrom(CatalogueText& text, size_t pos) {
  const auto codes = catalogueTables.codes;
  if (pos >= codes.size())
    return;
  uint16_t code = codes[pos];
  while (!isFull(text)) {
    if (isTail(code)) {
      pos = code & ~catalogueKindMask;
      if (pos >= codes.size())
        return;
      code = codes[pos];
    }
    appendCode(text, code);
    if (++pos >= codes.size())
      return;
    code = codes[pos];
    if (code == catalogueEndCode)
      return;
  }
}

}  // namespace

int32_t catalogueNumber(int32_t index) {
  return isValidIndex(index) ? catalogueTables.numbers[index] : 0;
}

CatalogueText catalogueText(int32_t index) {
  CatalogueText text{};
  if (isValidIndex(index)) {
    expandFrom(text, entryStart(index));
    removeTrailingBlank(text);
    // Only a damaged table could fill the buffer; keep room for the 0.
    if (text.length == catalogueTextCapacity)
      --text.length;
  }
  text.bytes[text.length] = '\0';
  return text;
}

const char* startupMessage(FatalStartupCode code) {
  const auto messages = catalogueTables.startupMessages;
  for (const StartupMessage& entry : messages) {
    if (entry.code == code)
      return entry.message;
  }
  // Every code has its message (the catalogue test checks it); the last
  // one stands for any other.
  return messages.empty() ? "" : messages.back().message;
}
