// The greeting program's entry point.
#include "console_io/console_program.h"
#include "dialog/greeting_dialog.h"
#include "host/host.h"

int main(int /*argc*/, char** argv) { runConsoleProgram(systemHost(argv), runGreetingDialog); }
