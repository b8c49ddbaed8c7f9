// The Win32 implementation of the host interface.
//
// Only this header and its source know the platform's types; handles and
// other platform values are kept as opaque pointers here so that including
// it pulls in no platform header.
#pragma once

#include "host/host.h"

class Win32Host : public Host {
 public:
  Win32Host();

  bool isCharacterDevice(int descriptor) override;
  bool isPipe(int descriptor) override;
  // A console hands Enter over as CR LF in line input, the mode it starts
  // in and the program keeps.
  bool enterSendsCarriageReturn(int /*descriptor*/) override { return false; }
  // The end of the process gives its heap back whole.
  bool endReleasesMemory() override { return true; }
  int32_t readBytes(int descriptor, char* buffer, int32_t count) override;
  bool giveBackInput(int descriptor, int32_t count) override;
  WriteOutcome writeBytes(int descriptor, const char* bytes, int32_t count) override;
  void* allocate(size_t size) override;
  void release(void* block) override;
  const char* const* environmentStrings() override;
  const char* const* argumentStrings() override;
  uint32_t versionWord() override { return version_; }
  const CommandConventions& commandConventions() override;
  void prepareProcess() override;
  HostError testPath(const char* path) override;
  ProgramOutcome startAndWait(const ProgramToStart& program) override;
  [[noreturn]] void endProcess(int32_t status) override;
  bool isLeadByte(unsigned char byte) override;
  void setHandleCount(int32_t count) override;

  // Whether the heap's own check finds every block of it sound.  Where the
  // platform keeps guard bytes after each block (as the tests' wine prefix
  // has it do), a write past a block's end shows here.
  bool heapIntact();

 private:
  void stopIfHeapDamaged();
  void takeOverHandles();
  void* standardHandle(int descriptor) const;
  void* inheritedFilesBlock(unsigned short& size);

  // Standard input, output and error, as start-up took them over.
  void* handles_[standardDescriptorCount] = {};

  uint32_t version_;
  void* heap_;
  unsigned codePage_ = 0;
  char** arguments_ = nullptr;
  const char** environment_ = nullptr;
};

// What a Windows system error code means in our terms.  Most calls tell
// apart a missing file ("not found", several codes) from a refused one
// ("access refused", several more, the device and sharing codes among
// them) and a closed pipe; a write tells apart only a full device (or a
// file that may grow no further) and a refused write, and every other
// failure of a write lets the statement go on.  Every code not listed
// means HostError::other.
enum class WindowsCall { other, write };
HostError hostErrorForWindowsCode(uint32_t code, WindowsCall call = WindowsCall::other);
