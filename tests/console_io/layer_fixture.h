// A console layer started against a FakeHost, for tests that issue
// statements one by one.  A raise that ends the process surfaces as
// FakeExit; `run` catches it and returns the exit status.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "console_io/console_layer.h"
#include "console_io/recovery_points.h"
#include "host/fake_host.h"
#include "runtime/process.h"

struct LayerSession {
  // Call after choosing device kinds and input on `host`.  `beforeTheLayer`
  // runs between the process's start-up and the layer's, as a test's own
  // exit handler that must run after the layer's is registered there.
  void start(const std::function<void(Process&)>& beforeTheLayer = {}) {
    process = std::make_unique<Process>(host);
    process->startUp();
    if (beforeTheLayer)
      beforeTheLayer(*process);
    io = std::make_unique<ConsoleLayer>(*process);
    io->initialise();
  }

  // Runs statements; returns -1 when they finish, or the exit status when
  // the process ended inside them.
  int32_t run(const std::function<void(ConsoleLayer&)>& statements) {
    if (!io)
      start();
    try {
      io->runOutsideStatements([&] { statements(*io); });
    } catch (const FakeExit& exit) {
      return exit.status;
    }
    return -1;
  }

  // Ends the run as the program would after its dialog returns.
  int32_t finish() {
    try {
      process->exitProgram(0);
    } catch (const FakeExit& exit) {
      return exit.status;
    }
    return -1;
  }

  // The report number of the error that ended the run ("F6501"), or "".
  std::string reportNumber() const {
    size_t at = host.err.find("run-time error ");
    return at == std::string::npos ? "" : host.err.substr(at + 15, 5);
  }

  FakeHost host;
  std::unique_ptr<Process> process;
  std::unique_ptr<ConsoleLayer> io;
};

class LayerFixture : public ::testing::Test, public LayerSession {};

// Reaches the layer's private parts: its unit maker, so a test can connect
// a numbered unit; a statement's recovery point, so a test can raise
// inside a step of the statement in progress; and what a raise leaves
// behind, the statement's handling flags and the unit it met.
class ConsoleLayerTestAccess {
 public:
  static const HandlingFlags& statementFlags(const ConsoleLayer& io) { return io.statement_.flags; }
  static Unit* currentUnit(const ConsoleLayer& io) { return io.currentUnit_; }
  static Unit* connect(ConsoleLayer& io, int32_t slot, int32_t number, const char* name) {
    Unit* unit =
        io.makeUnit(name, standardOutput, UnitKind::formattedSequential, consoleBufferSize);
    io.connectNumberedUnit(slot, number, unit);
    return unit;
  }
  template <typename Step>
  static int32_t runStep(ConsoleLayer& io, Step step) {
    return io.inRecoveryPoint(step);
  }
};

inline FixedText textOf(std::string& storage) {
  return {storage.data(), static_cast<int32_t>(storage.size())};
}

// One output statement with the given text items.
inline void writeTexts(ConsoleLayer& io, std::initializer_list<std::string> texts) {
  io.beginWrite(defaultOutputUnit);
  for (std::string text : texts)
    io.writeText(textOf(text));
  io.endWrite();
}
