// The bytes the greeting program is expected to write, spelled out from the
// dialog's texts (not taken from the program): the transcript that the
// in-process dialog tests and the end-to-end tests both compare against.
// Its pieces default to the run that answers Ali, Veli and 1985.
#pragma once

#include <string>

namespace transcript {

inline const std::string crlf = "\r\n";

inline const std::string bannerLines[7] = {
    "*   *  *   *  *****      ***   *****   ***",
    "*   *  *   *    *       *   *      *  *   *",
    "*   *  *   *    *       *   *     *   *   *",
    "*****  *   *    *        ****    *     ***",
    "*   *  *   *    *           *    *    *   *",
    "*   *  *   *    *           *    *    *   *",
    "*   *   ***     *        ***     *     ***   Quorva Liddep",
};

// Ali, one blank, Veli padded to the 20-character name field, then the age
// 19 right-aligned in an 11-column field: what follows "Merhaba ".
inline const std::string aliVeli1985 = "Ali Veli             (yasiniz          19)";
inline const std::string welcomeLine =
    "QTX Insaat Fakultesi, Bilgisayar Laboratuarina Hos geldiniz!";
inline const std::string closingPrompt = "Programi sonlandirmak icin enter a basiniz.";

// The banner, the empty line after it and the first prompt, whose line is
// still open: the same whatever the standard descriptors are.
inline std::string upToFirstPrompt() {
  std::string bytes = bannerLines[0];  // the run's first record: no line break before it
  for (int i = 1; i < 7; ++i)
    bytes += crlf + bannerLines[i];
  bytes += crlf;  // the empty record after the banner
  bytes += crlf + "Adiniz:";
  return bytes;
}

// Greeting, welcome line and the pause's prompt, each record opening with the
// line break of the line before it; ends just after the pause's own line end.
// `greeting` is the full name and the age after "Merhaba ".
inline std::string greetingToPause(const std::string& greeting = aliVeli1985) {
  return crlf + "Merhaba " + greeting + crlf + welcomeLine + crlf + closingPrompt + crlf;
}

// Redirected input or output (two console units): the input statements
// write nothing, each prompt's line is ended by the next record.  Ends where
// the pause waits for its reply; the exit-time "\r\n" follows later.
inline std::string redirectedUpToReply(const std::string& greeting = aliVeli1985) {
  return upToFirstPrompt() + crlf + "Soyadiniz:" + crlf +
         "Dogum yiliniz:" + crlf /* the empty record before the greeting */ +
         greetingToPause(greeting);
}

// Standard input and output both the terminal (one shared console unit):
// each input statement ends the prompt's line before it waits, and the
// typed line's own Enter leaves the next record on a fresh line.
inline std::string interactiveUpToReply(const std::string& greeting = aliVeli1985) {
  return upToFirstPrompt() + crlf /* before Ali is typed */ +
         "Soyadiniz:" + crlf /* before Veli */ + "Dogum yiliniz:" + crlf /* before 1985 */ +
         /* the empty record writes nothing here */ greetingToPause(greeting);
}

}  // namespace transcript
