// What a new file takes over from the older one it replaces, so
// that the rename changes the bytes and nothing else: owner, group and
// mode, every extended attribute (POSIX ACLs, user.* attributes, security
// labels) and the inode flags that chattr sets.
#pragma once

#include <sys/stat.h>

/// Gives the new file `fd` everything the older file `older` (described by
/// `olderInfo`) has. False, with the new file left to be dropped, where
/// the new file cannot have one of them: the older is then written in
/// place. A failure to read what the older file has ends the run, after
/// removing a named temporary file.
bool TakeWhatTheOlderHad(int older, const struct stat& olderInfo, int fd);
