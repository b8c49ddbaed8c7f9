// The web implementation of the host interface: the program in a web page,
// whose console is a terminal drawn by the page.
//
// The page hands over keys, not lines, so the host keeps the terminal's
// line mode itself (host/terminal_line.h): standard input, output and
// error are that one terminal, as a program started at a Linux terminal
// has them.  There is no file system and no program to start, so every
// path is missing and a command starts nothing.  Its JavaScript half
// (host_web.js) keeps the keys typed until a read takes them; see there for
// what the page gives the program.
#pragma once

#include "host/host.h"
#include "host/terminal_line.h"

// The status of a program that Ctrl-C ended: 128 and the interrupt's
// number, as a POSIX shell reports it.
constexpr int32_t interruptedStatus = 130;

class WebHost : public Host {
 public:
  bool isCharacterDevice(int descriptor) override { return isTerminal(descriptor); }
  bool isPipe(int /*descriptor*/) override { return false; }
  // Enter arrives as LF, as at a terminal that turns CR into LF.
  bool enterSendsCarriageReturn(int /*descriptor*/) override { return false; }
  int32_t readBytes(int descriptor, char* buffer, int32_t count) override;
  // What the terminal handed over stays read, as at any terminal.
  bool giveBackInput(int /*descriptor*/, int32_t /*count*/) override { return false; }
  WriteOutcome writeBytes(int descriptor, const char* bytes, int32_t count) override;
  void* allocate(size_t size) override;
  void release(void* block) override;
  const char* const* environmentStrings() override { return environment_; }
  const char* const* argumentStrings() override { return arguments_; }
  uint32_t versionWord() override { return 0; }
  const CommandConventions& commandConventions() override;
  // A page cannot end the program by a signal, nor a write by a lost
  // reader: there is nothing to prepare.
  void prepareProcess() override {}
  HostError testPath(const char* path) override;
  ProgramOutcome startAndWait(const ProgramToStart& program) override;
  [[noreturn]] void endProcess(int32_t status) override;
  // The page drops the ended program's memory whole.
  bool endReleasesMemory() override { return false; }
  bool isLeadByte(unsigned char /*byte*/) override { return false; }
  void setHandleCount(int32_t /*count*/) override {}

 private:
  static bool isTerminal(int descriptor) {
    return descriptor >= 0 && descriptor < standardDescriptorCount;
  }
  void typeWhatWaits();

  TerminalLine line_;
  const char* arguments_[2] = {"greeting", nullptr};
  const char* environment_[1] = {nullptr};
};
