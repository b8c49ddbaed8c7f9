// GoogleTest's hook for platform replacements, used by the Windows cross
// build only.  The compiler's native Windows thread model has no std::mutex
// or std::condition_variable, which GoogleTest's own Notification is built
// on; this one waits on a Win32 event instead, and everything else of
// GoogleTest stays as it is.
#pragma once

#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() { CloseHandle(event_); }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { SetEvent(event_); }
  void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace internal
}  // namespace testing
