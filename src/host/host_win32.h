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

 private:
  void takeOverHandles();
  void* standardHandle(int descriptor) const;
  void* inheritedFilesBlock(unsigned short& size);

  // Standard input, output and error, as start-up took them over.
  void* handles_[standardDescriptorCount] = {};

  uint32_t version_;
  void* heap_;
  unsigned codePage_ = 0;
  char** arguments_ = nullptr;
  char** environment_ = nullptr;
};

// What a Windows system error code means in our terms.  Most calls tell
// apart a missing file ("not found", several codes) from a refused one
// ("access refused", several more, the device and sharing codes among
// them) and a closed pipe; a write tells apart only a full device and a
// refused write, and every other failure of a write lets the statement go
// on.  Every code not listed means HostError::other.
enum class WindowsCall { other, write };
HostError hostErrorForWindowsCode(uint32_t code, WindowsCall call = WindowsCall::other);

// Splits a command line the way programs on this platform split theirs:
// blanks and tabs separate arguments; a double quote opens or closes a
// quoted part in which they are ordinary; 2n backslashes before a double
// quote stand for n backslashes, 2n+1 for n and a literal double quote; two
// double quotes inside a quoted part stand for one.  The program name (the
// first argument) ends at the first blank outside quotes and knows no
// backslash rules.  Writes the pointers (ending with nullptr) to `list`,
// which needs room for splitArgumentRoom(line) entries, and the texts to
// `text`, which needs at most strlen(line) + 1 bytes (no byte is copied
// twice, and each argument's terminator takes the place of a blank that
// the split drops); returns the count.
int32_t splitCommandLine(const char* line, char** list, char* text);
size_t splitArgumentRoom(const char* line);
