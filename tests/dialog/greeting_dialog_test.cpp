// The whole greeting run in-process: the worked examples at a terminal and
// redirected, the age, and the reports that end a run early.
#include "dialog/greeting_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog/run_in_process.h"

namespace {

const std::string banner =
    "*   *  *   *  *****      ***   *****   ***"
    "\r\n*   *  *   *    *       *   *      *  *   *"
    "\r\n*   *  *   *    *       *   *     *   *   *"
    "\r\n*****  *   *    *        ****    *     ***"
    "\r\n*   *  *   *    *           *    *    *   *"
    "\r\n*   *  *   *    *           *    *    *   *"
    "\r\n*   *   ***     *        ***     *     ***   Quorva Liddep";

std::string greetingLine(const std::string& rest) { return "\r\nMerhaba " + rest; }

std::string redirectedRun(const std::string& greeting) {
  return banner + "\r\n" + "\r\nAdiniz:" + "\r\nSoyadiniz:" + "\r\nDogum yiliniz:" + "\r\n" +
         greetingLine(greeting) +
         "\r\nQTX Insaat Fakultesi, Bilgisayar Laboratuarina Hos geldiniz!"
         "\r\nProgrami sonlandirmak icin enter a basiniz.\r\n" +
         "\r\n";
}

TEST(GreetingDialog, InteractiveWorkedExample) {
  FakeHost host;
  host.useTerminal();
  for (const char* line : {"Ali\n", "Veli\n", "1985\n", "\n"})
    host.typeLine(line);
  EXPECT_EQ(runGreeting(host), 0);
  EXPECT_EQ(host.out, banner + "\r\n" + "\r\nAdiniz:" + "\r\n" + "Soyadiniz:" + "\r\n" +
                          "Dogum yiliniz:" + "\r\n" +
                          greetingLine("Ali Veli             (yasiniz          19)") +
                          "\r\nQTX Insaat Fakultesi, Bilgisayar Laboratuarina Hos geldiniz!"
                          "\r\nProgrami sonlandirmak icin enter a basiniz.\r\n" + "\r\n");
  EXPECT_EQ(host.err, "");
  EXPECT_EQ(host.liveAllocations(), 0u);
}

TEST(GreetingDialog, RedirectedWorkedExample) {
  for (const char* input : {"Ali\nVeli\n1985\n\n", "Ali\r\nVeli\r\n1985\r\n\r\n"}) {
    FakeHost host;
    host.feed(input);
    EXPECT_EQ(runGreeting(host), 0);
    EXPECT_EQ(host.out, redirectedRun("Ali Veli             (yasiniz          19)"));
    EXPECT_EQ(host.err, "");
    EXPECT_EQ(host.liveAllocations(), 0u);
  }
}

TEST(GreetingDialog, NamesAndAges) {
  struct Case {
    std::string input;
    std::string greeting;
  } cases[] = {
      {"Ali\nVeli\n2004\n\n", "Ali Veli             (yasiniz           0)"},
      {"Ali\nVeli\n2010\n\n", "Ali Veli             (yasiniz          -6)"},
      {"Ali\nVeli\n0\n\n", "Ali Veli             (yasiniz        2004)"},
      {"Ali\nVeli\n2147483647\n\n", "Ali Veli             (yasiniz -2147481643)"},
      {"Ali\nVeli\n-2147483648\n\n", "Ali Veli             (yasiniz -2147481644)"},
      {"Abcdefghij\nKlmnopqrst\n1985\n\n", "Abcdefghij Klmnopqrs (yasiniz          19)"},
      {"' '\nVeli\n1985\n\n", " Veli                (yasiniz          19)"},
      // A null first name leaves its zero bytes, which are not blanks.
      {",\nVeli\n1985\n\n", std::string(10, '\0') + " Veli     " + " (yasiniz          19)"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.feed(c.input);
    EXPECT_EQ(runGreeting(host), 0) << c.input;
    EXPECT_EQ(host.out, redirectedRun(c.greeting)) << c.input;
  }
}

}  // namespace
