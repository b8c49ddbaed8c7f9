// The test program's entry under node.  While a read of the web host waits
// for keys, the whole test program is set aside until a timer types them,
// and its entry returns to node early, with no result: so the result of the
// tests is handed to node here, once they have run, and a run that never
// came back from such a wait fails rather than ending with whatever status
// node was left with.
#include <emscripten.h>
#include <gtest/gtest.h>

// The JavaScript of these functions is no C++ for clang-format to lay out.
// clang-format off

EM_JS(void, failUnlessFinished, (), {
  process.on('exit', () => {
    if (!Module.testsFinished) {
      console.error('the tests never finished: a read waited for keys that never came');
      process.exitCode = 1;
    }
  });
});

EM_JS(void, finishTests, (int status), {
  Module.testsFinished = true;
  process.exitCode = status;
});

// clang-format on

int main(int argc, char** argv) {
  failUnlessFinished();
  testing::InitGoogleTest(&argc, argv);
  int status = RUN_ALL_TESTS();
  finishTests(status);
  return status;
}
