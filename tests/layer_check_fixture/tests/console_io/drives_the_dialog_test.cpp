// A console-layer test that runs the whole dialog.
#include "console_io/console_layer.h"
#include "dialog/run_in_process.h"
