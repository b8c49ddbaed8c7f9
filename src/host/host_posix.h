// The POSIX implementation of the host interface.
#pragma once

#include "host/address_sanitizer.h"
#include "host/host.h"
#include "host/stacked_heap.h"

// The reason for a failed call's errno, in the host's own terms.
HostError hostErrorForErrno(int error);

class PosixHost : public Host {
 public:
  PosixHost(char** arguments, char** environment)
      : arguments_(arguments), environment_(environment) {}

  bool isCharacterDevice(int descriptor) override;
  bool isPipe(int descriptor) override;
  bool enterSendsCarriageReturn(int descriptor) override;
  int32_t readBytes(int descriptor, char* buffer, int32_t count) override;
  bool giveBackInput(int descriptor, int32_t count) override;
  WriteOutcome writeBytes(int descriptor, const char* bytes, int32_t count) override;
  void* allocate(size_t size) override;
  void release(void* block) override;
  const char* const* environmentStrings() override { return environment_; }
  const char* const* argumentStrings() override { return arguments_; }
  uint32_t versionWord() override { return 0; }
  const CommandConventions& commandConventions() override;
  void prepareProcess() override;
  HostError testPath(const char* path) override;
  ProgramOutcome startAndWait(const ProgramToStart& program) override;
  [[noreturn]] void endProcess(int32_t status) override;
  // Under AddressSanitizer termination still releases every block, so the
  // leak check at the end sees what a run left behind.
  bool endReleasesMemory() override { return !GREETING_ADDRESS_SANITIZER; }
  // The program takes bytes as they are: no code page here has a byte that
  // opens a double-byte character.
  bool isLeadByte(unsigned char /*byte*/) override { return false; }
  // Descriptors are not rationed here; there is nothing to tell.
  void setHandleCount(int32_t /*count*/) override {}

 private:
  char** arguments_;
  char** environment_;
  StackedHeap heap_;
};
