// An in-memory host for running the program inside a test: scripted
// standard input (a terminal that hands out one line per read, or a file
// or pipe that hands out what it holds; a file takes bytes back), captured
// standard output and error, chosen device kinds, and injected read, write
// and allocation failures.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/command_conventions.h"
#include "host/host.h"

// Thrown by FakeHost::endProcess: the process ended with `status`.
struct FakeExit {
  int32_t status;
};

struct StartedProgram {
  std::string path;
  std::vector<std::string> arguments;
  std::string commandLine;
  std::string input;  // what it would read of standard input
};

class FakeHost : public Host {
 public:
  FakeHost();
  ~FakeHost() override;

  // --- set-up of a run ---
  // Standard input and output as terminals (one shared console unit).
  void useTerminal() { characterDevice[0] = characterDevice[1] = true; }
  // Standard input as a pipe: what one read returns depends on its writer.
  void useInputPipe() { pipeDevice[0] = true; }
  // Each call is what one read returns (a line typed at a terminal, or what
  // a pipe's writer wrote at once).
  void typeLine(const std::string& bytes) { input_.push_back({bytes, false}); }
  // Bytes of a file or pipe: reads hand out up to the count asked for.
  void feed(const std::string& bytes);
  // The next read (after what was queued so far) fails.
  void failRead() { input_.push_back({"", true}); }
  void failWrites(int descriptor, HostError error) { writeFailures_[descriptor] = error; }
  void stopFailingWrites(int descriptor) { writeFailures_.erase(descriptor); }
  void failAllocation(int32_t n) { failingAllocations_.insert(n); }  // the n-th, counted from 1
  void setEnvironment(const std::vector<std::string>& entries);
  void setPathExists(const std::string& path, HostError error = HostError::none) {
    paths_[path] = error;
  }
  void setProgramOutcome(const std::string& path, ProgramOutcome outcome) {
    outcomes_[path] = outcome;
  }

  bool characterDevice[standardDescriptorCount] = {};
  bool pipeDevice[standardDescriptorCount] = {};
  bool enterSendsCR = false;           // the terminal hands over a lone CR for Enter
  int32_t maxBytesPerWrite = 1 << 30;  // smaller values make writes short; 0 moves nothing
  bool argumentsUnavailable = false;
  bool environmentUnavailable = false;
  uint32_t version = 0;
  const CommandConventions* conventions = &posixConventions;
  std::set<unsigned char> leadBytes;  // the double-byte code page's lead bytes

  // --- what the run did ---
  std::string out;       // standard output
  std::string err;       // standard error
  std::string combined;  // both, in the order written
  int32_t reads = 0;
  int32_t writes = 0;
  int32_t allocations = 0;
  size_t largestAllocation = 0;  // in bytes, of all the run asked for
  std::vector<std::string> testedPaths;
  std::vector<StartedProgram> started;
  std::vector<int32_t> handleCounts;  // what the run told the host, in order
  bool prepared = false;
  size_t liveAllocations() const { return live_.size(); }
  // What standard input would hand over from here on.
  std::string inputLeft() const;

  // --- Host ---
  bool isCharacterDevice(int descriptor) override;
  bool isPipe(int descriptor) override;
  bool enterSendsCarriageReturn(int descriptor) override {
    return isCharacterDevice(descriptor) && enterSendsCR;
  }
  int32_t readBytes(int descriptor, char* buffer, int32_t count) override;
  bool giveBackInput(int descriptor, int32_t count) override;
  WriteOutcome writeBytes(int descriptor, const char* bytes, int32_t count) override;
  void* allocate(size_t size) override;
  void release(void* block) override;
  const char* const* environmentStrings() override;
  const char* const* argumentStrings() override;
  uint32_t versionWord() override { return version; }
  const CommandConventions& commandConventions() override { return *conventions; }
  void prepareProcess() override { prepared = true; }
  HostError testPath(const char* path) override;
  ProgramOutcome startAndWait(const ProgramToStart& program) override;
  [[noreturn]] void endProcess(int32_t status) override;
  // The test process goes on after the run ends, so the run's blocks must
  // all come back, which the tests check.
  bool endReleasesMemory() override { return false; }
  bool isLeadByte(unsigned char byte) override { return leadBytes.count(byte) > 0; }
  void setHandleCount(int32_t count) override { handleCounts.push_back(count); }

 private:
  struct InputStep {
    std::string bytes;
    bool fails;
  };
  std::deque<InputStep> input_;
  std::string handedOut_;  // every byte standard input handed over
  std::map<int, HostError> writeFailures_;
  std::set<int32_t> failingAllocations_;
  std::set<void*> live_;
  std::vector<std::string> environment_;
  std::vector<const char*> environmentPointers_;
  std::vector<const char*> argumentPointers_;
  std::map<std::string, HostError> paths_;
  std::map<std::string, ProgramOutcome> outcomes_;
};
