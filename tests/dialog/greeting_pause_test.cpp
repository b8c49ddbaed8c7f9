// The closing pause in a whole run.
#include <gtest/gtest.h>

#include <string>

#include "dialog/run_in_process.h"

namespace {

// A file whose last line has no line end is read whole, also when the file
// ends exactly at the end of a block.
TEST(Pause, LastLineOfAFileWithoutItsLineEnd) {
  const std::string answers = "Ali\nVeli\n1985\n";
  for (size_t total : {131u, 132u, 264u}) {
    std::string reply = "echo HELLO";
    reply += std::string(total - answers.size() - reply.size(), ' ');
    FakeHost host;
    host.setPathExists("/bin/sh");
    host.feed(answers + reply);
    EXPECT_EQ(runGreeting(host), 0) << total << " bytes: " << host.err;
    ASSERT_EQ(host.started.size(), 1u) << total << " bytes";
    EXPECT_EQ(host.started[0].arguments.back(), "echo HELLO") << total << " bytes";
  }
}

}  // namespace
