// End-to-end test support: file systems of the test's own, mounted in a
// forked child with a private mount namespace, so that every mount (and
// the loop device under an image) vanishes with the child, whatever
// happens to the test.
#pragma once

#include <functional>
#include <string>

enum class Scratch { Tmpfs, Ext4, Xfs };

const char* NameOf(Scratch kind);

/// Runs `body` in a forked child with a mount namespace of its own. `body`
/// returns "" when it ran, or what was refused; it cannot report test
/// failures itself and passes its results out through files. Returns what
/// was refused ("" when `body` ran), also when no namespace could be made.
std::string InPrivateMounts(const std::function<std::string()>& body);

/// In such a child: mounts a fresh file system of `kind` on the directory
/// `at`; an ext4 or XFS image is made in `imageDir`, which must not be
/// under `at`. Returns "" or what was refused (a missing mkfs, no loop
/// device).
std::string MountScratch(Scratch kind, const std::string& at, const std::string& imageDir);

/// Whether the shell finds the program.
bool HasProgram(const char* name);

/// Runs a shell command and returns its standard output; "" on failure.
std::string CommandOutput(const std::string& command);
