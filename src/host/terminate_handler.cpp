// What ends the process when an exception leaves the program unhandled.
//
// The C++ run-time's default handler names the type of the exception, and
// to do so links in the whole name demangler: code no run of this program
// reaches, whose tables of addresses a static PIE relocates at every
// start-up.  Defining that default handler here keeps the run-time's own out
// of the link.  It is linked into the program itself, not the library, so
// the linker has it before it searches the run-time.
//
// No exception is meant to escape: every raise is caught at a recovery
// point or ends the process through the host.  One that does escape is a
// fault, and the process aborts, as it did with the run-time's handler,
// only without naming the type.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
