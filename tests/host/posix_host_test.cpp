// The POSIX host on descriptors a parent left non-blocking: a read waits
// for a late writer, a write waits for a full pipe to drain, and neither
// changes the descriptor's flags; a pipe without a reader still fails the
// write instead of waiting for ever.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/host_posix.h"

namespace {

const std::chrono::milliseconds late{100};

struct NonBlockingPipe {
  NonBlockingPipe() {
    if (pipe(ends) != 0)
      ADD_FAILURE() << "pipe";
    for (int end : ends)
      fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  ~NonBlockingPipe() {
    closeEnd(0);
    closeEnd(1);
  }
  void closeEnd(int which) {
    if (ends[which] >= 0)
      close(ends[which]);
    ends[which] = -1;
  }
  // Fills the pipe until a write would block; returns the bytes written.
  std::string fill() {
    std::string filled;
    const std::string chunk(4096, '#');
    ssize_t n;
    while ((n = write(ends[1], chunk.data(), chunk.size())) > 0)
      filled.append(chunk, 0, static_cast<size_t>(n));
    EXPECT_EQ(errno, EAGAIN);
    return filled;
  }
  bool stillNonBlocking(int which) const { return (fcntl(ends[which], F_GETFL) & O_NONBLOCK) != 0; }

  int ends[2] = {-1, -1};
};

TEST(PosixHostDescriptors, ReadWaitsForALateWriter) {
  PosixHost host(nullptr, nullptr);
  NonBlockingPipe p;
  std::thread writer([&] {
    std::this_thread::sleep_for(late);
    EXPECT_EQ(write(p.ends[1], "Ali\n", 4), 4);
    std::this_thread::sleep_for(late);
    p.closeEnd(1);
  });
  char buffer[16];
  EXPECT_EQ(host.readBytes(p.ends[0], buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "Ali\n");
  EXPECT_EQ(host.readBytes(p.ends[0], buffer, sizeof buffer), 0) << "the writer's close is the end";
  writer.join();
  EXPECT_TRUE(p.stillNonBlocking(0));
}

TEST(PosixHostDescriptors, WriteWaitsForAFullPipeToDrain) {
  PosixHost host(nullptr, nullptr);
  NonBlockingPipe p;
  std::string expected = p.fill();
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += static_cast<char>('a' + i % 26);
  expected += text;
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(late);
    char buffer[4096];
    for (;;) {
      ssize_t n = read(p.ends[0], buffer, sizeof buffer);
      if (n > 0)
        received.append(buffer, static_cast<size_t>(n));
      else if (n == 0 || errno != EAGAIN)
        break;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // A short write is allowed; a failure, or nothing written, is not.
  const auto size = static_cast<int32_t>(text.size());
  int32_t sent = 0;
  WriteOutcome step;
  while (sent < size &&
         (step = host.writeBytes(p.ends[1], text.data() + sent, size - sent)).written > 0)
    sent += step.written;
  EXPECT_EQ(sent, size);
  EXPECT_EQ(step.error, HostError::none);
  EXPECT_TRUE(p.stillNonBlocking(1));
  p.closeEnd(1);
  reader.join();
  EXPECT_TRUE(received == expected)
      << received.size() << " of " << expected.size() << " bytes arrived";
}

TEST(PosixHostDescriptors, FullPipeWithoutAReaderFailsTheWrite) {
  PosixHost host(nullptr, nullptr);
  host.prepareProcess();  // a broken pipe is a failed write, not a signal
  NonBlockingPipe p;
  p.fill();
  p.closeEnd(0);
  WriteOutcome outcome = host.writeBytes(p.ends[1], "x", 1);
  EXPECT_EQ(outcome.written, 0);
  EXPECT_NE(outcome.error, HostError::none);
}

}  // namespace
