// Reading the leading option bytes of a fuzz input: each target takes a
// few bytes that choose how the run is set up and hands the rest to the
// program as its standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/fake_host.h"

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // The next option byte, 0 once the input is used up.
  uint8_t take() { return at_ < size_ ? data_[at_++] : 0; }
  bool atEnd() const { return at_ >= size_; }
  // Everything not taken yet.
  std::string rest() const {
    return std::string(reinterpret_cast<const char*>(data_) + at_, size_ - at_);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Queues `bytes` as standard input.  At a terminal every line (up to and
// with its line feed) is what one read returns; a file or pipe hands out
// pieces of `pieceSize` bytes per read (0: as much as a read asks for).
// `failingRead`, when positive, makes that read (counted from 1) fail.
inline void queueInput(FakeHost& host, const std::string& bytes, bool terminal, size_t pieceSize,
                       int failingRead) {
  int queued = 0;
  auto step = [&](const std::string& piece) {
    if (++queued == failingRead)
      host.failRead();
    if (terminal)
      host.typeLine(piece);
    else
      host.feed(piece);
  };
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end;
    if (terminal && pieceSize == 0) {
      size_t lineFeed = bytes.find('\n', from);
      end = lineFeed == std::string::npos ? bytes.size() : lineFeed + 1;
    } else {
      end = pieceSize == 0 ? bytes.size() : std::min(bytes.size(), from + pieceSize);
    }
    step(bytes.substr(from, end - from));
    from = end;
  }
  if (queued < failingRead)
    host.failRead();
}
