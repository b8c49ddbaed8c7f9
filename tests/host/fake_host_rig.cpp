// The host contract's rig for the fake host: each situation scripted the
// way the in-process tests script it (a pipe or file fed, lines typed at a
// terminal as its line discipline would hand them over, writes that go out
// short or fail with the error a real device gives).  Its reads never wait:
// a key that comes late is simply the next read's.
#include <memory>
#include <string>
#include <vector>

#include "host/fake_host.h"
#include "host/host_contract.h"

namespace {

// What a terminal with these settings hands over for the typed bytes, in
// the reads it hands them over in: in line mode a line ends at LF, and at
// Ctrl-D, which is not handed over itself (so that at the start of a line it
// is a read of nothing: the end of input), and Backspace takes back the
// byte before it.  Out of line mode everything typed comes in one read.
std::vector<std::string> throughLineDiscipline(const std::string& typed,
                                               const TerminalSettings& settings) {
  std::vector<std::string> reads(1);
  for (char c : typed) {
    if (c == '\r' && settings.ignoreCr)
      continue;
    if (c == '\r' && settings.crToLf)
      c = '\n';
    std::string& line = reads.back();
    if (settings.lineMode && c == '\x7f') {
      if (!line.empty())
        line.pop_back();
      continue;
    }
    if (settings.lineMode && c == '\x04') {
      reads.emplace_back();
      continue;
    }
    line += c;
    if (settings.lineMode && c == '\n')
      reads.emplace_back();
  }
  if (reads.back().empty())
    reads.pop_back();  // nothing typed after the last line
  return reads;
}

class FakeRig : public HostRig {
 public:
  const char* lacks(const Situation& situation, Check check) override {
    if (check == Check::signalledProgram)
      return "the fake starts no program; what it reports is scripted";
    if (situation.endpoint == Endpoint::nullCharacterDevice)
      return "the fake's null device is the POSIX one";
    if (situation.endpoint == Endpoint::pipeTakingNothing)
      return "the fake moves nothing without a reason only to try the writer's own loop";
    if (situation.interrupted)
      return "no signal interrupts the fake, whose calls never wait";
    return nullptr;
  }

  int prepare(const Situation& situation, bool forWriting) override {
    host_ = std::make_unique<FakeHost>();
    host_->setPathExists(directory);
    host_->setProgramOutcome(missing, {false, 0, HostError::notFound});
    return forWriting ? prepareWriting(situation) : prepareReading(situation);
  }

  Host& host() override { return *host_; }
  void finish() override {}
  std::string received() override { return host_->out; }

  // As the fake is set up here: no lead bytes.
  bool singleByteCodePage() override { return host_->leadBytes.empty(); }

  std::string pathAt(Place place) override {
    return place == Place::existingDirectory ? directory : std::string(directory) + "/missing";
  }

  ProgramToStart programEndingWith(int32_t status) override {
    program_ = "/bin/exit" + std::to_string(status);
    host_->setProgramOutcome(program_, {true, status, HostError::none});
    return {program_.c_str(), arguments, program_.c_str()};
  }

  ProgramToStart missingProgram() override { return {missing, arguments, missing}; }

 private:
  static constexpr const char* directory = "/work";
  static constexpr const char* missing = "/work/no-such-program";
  static constexpr const char* arguments[] = {"program", nullptr};

  int prepareReading(const Situation& situation) {
    FakeHost& host = *host_;
    switch (situation.endpoint) {
      case Endpoint::pipe:
      case Endpoint::nonBlockingPipe:
      case Endpoint::socket:
        host.useInputPipe();
        host.feed(situation.input);
        break;
      case Endpoint::regularFile:
        host.feed(situation.input);
        break;
      case Endpoint::terminal:
        prepareTerminal(situation);
        break;
      case Endpoint::writeOnly:
      case Endpoint::closed:
        host.failRead();
        break;
      default:
        break;
    }
    return standardInput;
  }

  // In line mode every line is one read; out of it what was typed so far.
  void prepareTerminal(const Situation& situation) {
    FakeHost& host = *host_;
    host.characterDevice[standardInput] = true;
    host.enterSendsCR = !situation.terminal.crToLf && !situation.terminal.ignoreCr;
    for (const std::string& read : throughLineDiscipline(situation.input, situation.terminal))
      host.typeLine(read);
  }

  int prepareWriting(const Situation& situation) {
    FakeHost& host = *host_;
    switch (situation.endpoint) {
      case Endpoint::fullPipe:
      case Endpoint::fullNonBlockingPipe:
        host.maxBytesPerWrite = 4096;  // a draining pipe takes a piece at a time
        break;
      case Endpoint::fullDevice:
      case Endpoint::fileAtSizeLimit:
        host.failWrites(standardOutput, HostError::noSpace);
        break;
      case Endpoint::readOnly:
        host.failWrites(standardOutput, HostError::accessDenied);
        break;
      case Endpoint::pipeWithoutReader:
      case Endpoint::closed:
        host.failWrites(standardOutput, HostError::other);
        break;
      default:
        break;
    }
    return standardOutput;
  }

  std::unique_ptr<FakeHost> host_;
  std::string program_;
};

}  // namespace

std::unique_ptr<HostRig> makeFakeRig() { return std::make_unique<FakeRig>(); }
