// The closing pause of a console program.
#pragma once

#include "console_io/console_layer.h"

// Ends the open line, shows the message (or the default prompt when there
// is none), reads one reply and runs it as a command when it holds anything
// but blanks and tabs.
void pause(ConsoleLayer& io, const FixedText* message);
