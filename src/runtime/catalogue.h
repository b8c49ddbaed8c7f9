// The run-time error catalogue: 220 numbered messages, indexed 0 to 219,
// and the messages of the failures that stop start-up.
//
// The texts are kept in a compact store (a word dictionary, one list of
// 16-bit word codes with shared tails, and a number table) that a build
// step produces from the readable list in catalogue_messages.txt.
// `catalogueText` expands one entry on demand.  The few start-up messages,
// listed after the catalogue, are generated whole, as they are written.
#pragma once

#include <cstdint>
#include <span>

constexpr int32_t catalogueSize = 220;

// The longest expanded text fits in this many bytes.
constexpr int32_t catalogueTextCapacity = 256;

// Indices of the entries the run-time raises.
enum CatalogueIndex : int32_t {
  substringOutOfRange = 1,        // F6097
  integerOverflowOnInput = 4,     // F6100
  invalidInteger = 5,             // F6101
  formattedIoNotConsistent = 11,  // F6200
  multipleRadixSpecifiers = 28,   // F6302
  illegalRadixSpecifier = 29,     // F6303
  illegalUnitNumber = 40,         // F6314
  beyondEndOfFile = 51,           // F6405
  terminalBufferOverflow = 53,    // F6407
  fileReadOnly = 67,              // F6421
  noSpaceLeftOnDevice = 68,       // F6422
  fileNotOpenForReading = 72,     // F6500
  endOfFileEncountered = 73,      // F6501
  positiveIntegerExpected = 74,   // F6502
  multipleRepeatField = 75,       // F6503
  invalidNumberInInput = 76,      // F6504
  directRecordOverflow = 90,      // F6601
  heapSpaceLimitExceeded = 92,    // F6700
  illegalAdvanceValue = 116,      // F6999
  sizeNeedsAdvanceNo = 215,       // F6800
  endOfRecordEncountered = 218,   // F6803
};

// Codes of the failures that stop start-up before the program runs; the
// message of code N is numbered R6000 + N.
enum FatalStartupCode : int32_t {
  fatalNoSpaceForArguments = 8,
  fatalNoSpaceForEnvironment = 9,
  fatalNoSpaceForExitTable = 24,
  fatalNoSpaceForStreams = 26,
  fatalNoSpaceForHandles = 27,
};

// `bytes[length]` is always 0, so the text can also serve as a C string.
struct CatalogueText {
  char bytes[catalogueTextCapacity];
  int32_t length;
};

// The catalogue number of an entry (the report number is 6000 plus it).
int32_t catalogueNumber(int32_t index);

// The expanded text of an entry: its words joined by single blanks, with
// the blank before a word that begins with "," or " " removed.
CatalogueText catalogueText(int32_t index);

// The whole message of a fatal start-up failure after "runtime error ":
// its number, its text and the line ends, as one C string.
const char* startupMessage(FatalStartupCode code);

// The compact store behind `catalogueText`, generated at build time by
// tools/make_catalogue.cpp. It is visible so that tests can check its layout.
//
// The dictionary holds every distinct word once: the first byte of a word is
// its first letter with bit 7 set, the others have bit 7 clear, and a lone
// 0x80 ends the dictionary. The code list holds the messages back to back; a
// code below catalogueEndCode is the dictionary offset of one word, and the
// high nibble of the others says what they are.
//
// The start-up messages are stored one per code, whole.
struct StartupMessage {
  int32_t code;
  const char* message;
};

struct CatalogueTables {
  std::span<const uint8_t> dictionary;
  std::span<const uint16_t> codes;
  std::span<const int32_t> numbers;  // one catalogue number per index
  std::span<const StartupMessage> startupMessages;
};

extern const CatalogueTables catalogueTables;

constexpr uint16_t catalogueKindMask = 0xF000;
constexpr uint16_t catalogueEndCode = 0x8000;  // ends a message
// Ends the message's own codes; the rest of the message is read from the
// code list position in the low twelve bits (another message's tail).
constexpr uint16_t catalogueTailCode = 0x9000;
constexpr uint16_t catalogueStringCode = 0xA000;     // inserts "%s"
constexpr uint16_t catalogueIntegerCode = 0xC000;    // inserts "%d"
constexpr uint16_t catalogueCharacterCode = 0xD000;  // inserts "%c"
// A tail code has twelve bits of position, so shared tails must start
// within the first 4096 codes.
constexpr uint16_t catalogueTailReach = 0x1000;
