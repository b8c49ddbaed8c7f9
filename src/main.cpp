// The greeting program's entry point.
#include "dialog/greeting_dialog.h"
#include "host/host.h"
#include "runtime/process.h"

int main(int /*argc*/, char** argv) { runProgram(systemHost(argv), runGreetingDialog); }
