// A run-time file that reaches up into the console layer.
#include "console_io/console_layer.h"
#include "runtime/process.h"
