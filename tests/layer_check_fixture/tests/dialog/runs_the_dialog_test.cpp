// A whole-dialog run where it belongs; this file must pass.
#include "console_io/layer_fixture.h"
#include "dialog/run_in_process.h"
#include "host/fake_host.h"
