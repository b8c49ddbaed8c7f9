// An end-to-end test that reaches into the program's sources.
#include <unistd.h>

#include "dialog/run_in_process.h"
#include "e2e/run_program.h"
#include "runtime/process.h"
