// The greeting dialog: the banner, three questions, the greeting with the
// full name and the age, the welcome line and the closing pause.
#pragma once

#include <cstdint>

class ConsoleLayer;

// The year the age is worked out against.
constexpr int32_t referenceYear = 2004;

// Runs the dialog on the console layer; returns the program's status (0).
int32_t runGreetingDialog(ConsoleLayer& io);
