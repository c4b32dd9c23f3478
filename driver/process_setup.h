// What the process needs before a run: standard descriptors that cannot
// be mistaken for files, and signal dispositions that leave nothing behind.
#pragma once

/// Keeps a closed standard input, output or error from being handed out
/// again: the source or the compiled base would otherwise open as the
/// console, and warnings would land in the compiled base. Ends the run
/// when it cannot.
void ReserveStandardDescriptors();

/// SIGPIPE and SIGXFSZ are ignored, so that a closed pipe or a file-size
/// limit is a failed write. SIGINT, unless it is ignored (nohup, a
/// background job), ends the run with status 255, silently, after removing
/// a named temporary compiled base; the other signals that end the process
/// do that only once such a file is made (output/temporary_base.h).
void InstallSignalHandlers();
