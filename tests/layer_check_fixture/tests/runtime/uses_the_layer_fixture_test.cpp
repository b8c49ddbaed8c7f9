// A run-time test that leans on the console layer's test support.
#include "console_io/layer_fixture.h"
#include "runtime/process.h"
