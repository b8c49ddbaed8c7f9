// What the program supplies of the C++ run-time itself, so that the
// run-time's own versions stay out of the link: the handler that ends the
// process when an exception leaves the program unhandled, and, where the
// run-time is linked into the program, the storage thrown exceptions live
// in.  Both are linked into the program itself, not the library, so the
// linker has them before it searches the run-time.
//
// The run-time's default terminate handler names the type of the exception,
// and to do so links in the whole name demangler: code no run of this
// program reaches, whose tables of addresses a static PIE relocates at every
// start-up.  No exception is meant to escape: every raise is caught at a
// recovery point or ends the process through the host.  One that does
// escape is a fault, and the process aborts, as it did with the run-time's
// handler, only without naming the type.
//
// The run-time's exception storage sets up an emergency pool for when
// memory runs out, with a static initialiser that asks malloc for it at
// every start-up.  The exceptions this program throws are a raised error on
// its way to a recovery point, and at most one more raised while the first
// is still being handled (an error while the exit handler closes units,
// after the report of the first); slots of the program's own hold them, so a
// raise still throws when the heap is exhausted, and the pool is never
// made.  Only a larger exception, or one beyond the slots, comes from
// malloc.  The storage is the program's own only where the run-time is
// linked into it (GREETING_CXX_RUNTIME_LINKED_IN) and is the GNU one, which
// keeps its storage in an object of its own that these definitions keep
// out of the link; a shared run-time would free with its own storage what
// the program's allocated.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

#if defined(GREETING_CXX_RUNTIME_LINKED_IN) && defined(__GLIBCXX__)

namespace {

// The run-time lays its own header just in front of the exception object;
// this much room is kept there, more than the header takes on any target,
// and cleared, as the run-time expects.  A multiple of every alignment the
// object may need.
constexpr size_t headerRoom = 256;
constexpr size_t slotObjectSize = 64;
constexpr int slotCount = 4;

struct alignas(__BIGGEST_ALIGNMENT__) Slot {
  unsigned char bytes[headerRoom + slotObjectSize];
};
static_assert(headerRoom % alignof(Slot) == 0);

Slot slots[slotCount];
bool slotTaken[slotCount];

unsigned char* takeSlot(size_t objectSize) {
  if (objectSize > slotObjectSize)
    return nullptr;
  for (int i = 0; i < slotCount; ++i) {
    if (!slotTaken[i]) {
      slotTaken[i] = true;
      return slots[i].bytes;
    }
  }
  return nullptr;
}

}  // namespace

extern "C" void* __cxa_allocate_exception(size_t objectSize) noexcept {
  unsigned char* block = takeSlot(objectSize);
  if (block == nullptr)
    block = static_cast<unsigned char*>(std::malloc(headerRoom + objectSize));
  if (block == nullptr)
    std::terminate();
  std::memset(block, 0, headerRoom);
  return block + headerRoom;
}

extern "C" void __cxa_free_exception(void* object) noexcept {
  unsigned char* block = static_cast<unsigned char*>(object) - headerRoom;
  for (int i = 0; i < slotCount; ++i) {
    if (block == slots[i].bytes) {
      slotTaken[i] = false;
      return;
    }
  }
  std::free(block);
}

#endif
