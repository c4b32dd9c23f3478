// Runs one whole compilation in a forked child of the test, through the
// very code path of the program, with the I/O layer's fault hook set.
#pragma once

#include "tests/support/run_kbc.h"
#include "text/io_layer.h"

/// Like RunKbc, but in a fork of this process, with `hook` as the fault
/// hook of the I/O layer (may be null).
KbcRun RunInProcess(const KbcRequest& request, int (*hook)(IoOperation operation));
