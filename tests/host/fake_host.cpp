// The in-memory host used by the in-process tests.
#include "host/fake_host.h"

#include <cstdlib>
#include <cstring>

FakeHost::FakeHost() {
  argumentPointers_ = {"greeting", nullptr};
  setEnvironment({});
}

FakeHost::~FakeHost() {
  for (void* block : live_)
    std::free(block);
}

void FakeHost::feed(const std::string& bytes) {
  // A pipe or file hands out as much as is asked for; queue the bytes as
  // one step and let reads take them piecewise.
  input_.push_back({bytes, false});
}

void FakeHost::setEnvironment(const std::vector<std::string>& entries) {
  environment_ = entries;
  environmentPointers_.clear();
  for (const std::string& entry : environment_)
    environmentPointers_.push_back(entry.c_str());
  environmentPointers_.push_back(nullptr);
}

bool FakeHost::isCharacterDevice(int descriptor) {
  return descriptor >= 0 && descriptor < standardDescriptorCount && characterDevice[descriptor];
}

bool FakeHost::isPipe(int descriptor) {
  return descriptor >= 0 && descriptor < standardDescriptorCount && pipeDevice[descriptor];
}

int32_t FakeHost::readBytes(int descriptor, char* buffer, int32_t count) {
  ++reads;
  if (descriptor != standardInput || input_.empty())
    return 0;
  InputStep& step = input_.front();
  if (step.fails) {
    input_.pop_front();
    return -1;
  }
  int32_t n = static_cast<int32_t>(step.bytes.size());
  if (n > count)
    n = count;
  std::memcpy(buffer, step.bytes.data(), static_cast<size_t>(n));
  handedOut_.append(step.bytes, 0, static_cast<size_t>(n));
  step.bytes.erase(0, static_cast<size_t>(n));
  if (step.bytes.empty())
    input_.pop_front();
  return n;
}

// A file takes back what it handed over last; a pipe or a terminal has
// no read position to move back.
bool FakeHost::giveBackInput(int descriptor, int32_t count) {
  size_t back = static_cast<size_t>(count);
  if (descriptor != standardInput || isCharacterDevice(descriptor) || isPipe(descriptor) ||
      count < 0 || back > handedOut_.size())
    return false;
  std::string bytes = handedOut_.substr(handedOut_.size() - back);
  handedOut_.resize(handedOut_.size() - back);
  if (!input_.empty() && !input_.front().fails)
    input_.front().bytes.insert(0, bytes);
  else
    input_.push_front({bytes, false});
  return true;
}

std::string FakeHost::inputLeft() const {
  std::string left;
  for (const InputStep& step : input_)
    left += step.bytes;
  return left;
}

WriteOutcome FakeHost::writeBytes(int descriptor, const char* bytes, int32_t count) {
  ++writes;
  auto failure = writeFailures_.find(descriptor);
  if (failure != writeFailures_.end())
    return {0, failure->second};
  int32_t n = count < maxBytesPerWrite ? count : maxBytesPerWrite;
  // A caller that loops on writes that move nothing (or that it does not
  // count) would spin for ever; after a million writes it is told the
  // device is gone, so its test fails instead of hanging.
  if (writes > 1000000)
    return {0, HostError::other};
  std::string piece(bytes, static_cast<size_t>(n));
  if (descriptor == standardOutput)
    out += piece;
  else if (descriptor == standardError)
    err += piece;
  combined += piece;
  return {n, HostError::none};
}

void* FakeHost::allocate(size_t size) {
  ++allocations;
  if (size > largestAllocation)
    largestAllocation = size;
  if (failingAllocations_.count(allocations) != 0)
    return nullptr;
  void* block = std::malloc(size > 0 ? size : 1);
  live_.insert(block);
  return block;
}

void FakeHost::release(void* block) {
  if (live_.erase(block) == 0)
    std::abort();  // not ours, or released twice
  std::free(block);
}

const char* const* FakeHost::environmentStrings() {
  return environmentUnavailable ? nullptr : environmentPointers_.data();
}

const char* const* FakeHost::argumentStrings() {
  return argumentsUnavailable ? nullptr : argumentPointers_.data();
}

HostError FakeHost::testPath(const char* path) {
  testedPaths.push_back(path);
  auto known = paths_.find(path);
  return known == paths_.end() ? HostError::notFound : known->second;
}

// Both forms are recorded, so the command line a Win32 host would hand
// over is tested under either platform's conventions.
ProgramOutcome FakeHost::startAndWait(const ProgramToStart& program) {
  StartedProgram record{
      program.path, {}, program.commandLine != nullptr ? program.commandLine : "", inputLeft()};
  for (const char* const* argument = program.arguments; *argument != nullptr; ++argument)
    record.arguments.push_back(*argument);
  started.push_back(record);
  auto outcome = outcomes_.find(program.path);
  return outcome == outcomes_.end() ? ProgramOutcome{true, 0, HostError::none} : outcome->second;
}

void FakeHost::endProcess(int32_t status) { throw FakeExit{status}; }
