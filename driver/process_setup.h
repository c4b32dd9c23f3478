// What the process needs before a run: standard descriptors that cannot
// be mistaken for files, and signal dispositions that leave nothing behind.
#pragma once

/// Keeps a closed standard input, output or error from being handed out
/// again: the source or the compiled base would otherwise open as the
/// console, and warnings would land in the compiled base.
void ReserveStandardDescriptors();

/// SIGPIPE and SIGXFSZ are ignored, so that a closed pipe or a file-size
/// limit is a failed write. Every other signal whose default action ends
/// the process, and that is not ignored (nohup, a background job), first
/// removes a named temporary compiled base; SIGINT then ends the run with
/// status 255, silently, the others take their ordinary course.
void InstallSignalHandlers();
