// The greeting dialog: a fixed sequence of console statements.
#include "dialog/greeting_dialog.h"

#include <string_view>

#include "console_io/console_layer.h"
#include "console_io/pause.h"
#include "runtime/fixed_text.h"
#include "runtime/process.h"

namespace {

constexpr std::string_view bannerLines[] = {
    "*   *  *   *  *****      ***   *****   ***",
    "*   *  *   *    *       *   *      *  *   *",
    "*   *  *   *    *       *   *     *   *   *",
    "*****  *   *    *        ****    *     ***",
    "*   *  *   *    *           *    *    *   *",
    "*   *  *   *    *           *    *    *   *",
    "*   *   ***     *        ***     *     ***   Quorva Liddep",
};

// A constant text with exactly its own length; no terminator is part of it.
FixedText constant(std::string_view text) {
  return {const_cast<char*>(text.data()), static_cast<int32_t>(text.size())};
}

// The dialog's variables; they start as zero bytes, not blanks.
struct DialogVariables {
  char firstName[10] = {};
  char surname[10] = {};
  int32_t birthYear = 0;
  char fullName[20] = {};
  int32_t age = 0;
};

// A character variable as a text of its declared length.
template <int32_t length>
FixedText variable(char (&characters)[length]) {
  return {characters, length};
}

void writeLine(ConsoleLayer& io, std::initializer_list<FixedText> items) {
  io.beginWrite(defaultOutputUnit);
  for (const FixedText& item : items)
    io.writeText(item);
  io.endWrite();
}

void ask(ConsoleLayer& io, std::string_view prompt, FixedText answer) {
  writeLine(io, {constant(prompt)});
  io.beginRead(defaultInputUnit);
  io.readText(answer);
  io.endRead();
}

}  // namespace

int32_t runGreetingDialog(ConsoleLayer& io) {
  DialogVariables v;
  FixedText firstName = variable(v.firstName);
  FixedText surname = variable(v.surname);
  FixedText fullName = variable(v.fullName);

  for (std::string_view line : bannerLines)
    writeLine(io, {constant(line)});
  writeLine(io, {});

  ask(io, "Adiniz:", firstName);
  ask(io, "Soyadiniz:", surname);
  writeLine(io, {constant("Dogum yiliniz:")});
  io.beginRead(defaultInputUnit);
  io.readInt32(v.birthYear);
  io.endRead();

  FixedText blank = constant(" ");
  concatText(io.process(), wholeText(fullName),
             {TextPiece{firstName.characters, 1, trimmedLength(firstName)},
              TextPiece{blank.characters, 1, 1},
              TextPiece{surname.characters, 1, trimmedLength(surname)}});
  // The age wraps in 32 bits for extreme years; there is no check.
  v.age = static_cast<int32_t>(static_cast<uint32_t>(referenceYear) -
                               static_cast<uint32_t>(v.birthYear));

  writeLine(io, {});
  io.beginWrite(defaultOutputUnit);
  io.writeText(constant("Merhaba "));
  io.writeText(fullName);
  io.writeText(constant(" (yasiniz "));
  io.writeInt32(v.age);
  io.writeText(constant(")"));
  io.endWrite();
  writeLine(
      io, {constant("QTX Insaat Fakultesi, Bilgisayar "), constant("Laboratuarina Hos geldiniz!")});

  FixedText closing = constant("Programi sonlandirmak icin enter a basiniz.");
  pause(io, &closing);
  return 0;
}
