// A host test may include platform headers; this file must pass.
#include <unistd.h>

#include "host/host.h"
