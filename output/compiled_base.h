// The closing checks after a clean compile, and the compiled base file.
#pragma once

#include <sys/types.h>

#include <string>

#include "text/fixed_text.h"

/// Which file the source was, so the compiled base never replaces it.
struct FileIdentity {
  dev_t device;
  ino_t inode;
};

/// The compiled base's name for a source name: cut before its first '.',
/// plus ".bz", as handed to the file system (cut to 79 characters).
std::string OutputNameFor(Text sourceName);

/// Counts the goals, warns, and writes the compiled base named after
/// compileState.sourceName. Returns the exit status: 0, or 5 when the
/// output would replace the source. File failures end the run.
int WriteCompiledBase(const FileIdentity& source);
