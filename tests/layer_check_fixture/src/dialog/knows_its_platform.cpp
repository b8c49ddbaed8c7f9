// A dialog file that asks which platform it runs on.
#include <unistd.h>

#include "console_io/console_layer.h"

#ifdef _WIN32
int platform = 1;
#endif

#if defined(__EMSCRIPTEN__)
int inAPage = 1;
#endif
