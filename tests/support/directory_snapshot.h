// What a directory holds, entry by entry, to compare before and after a
// run: every kind of file with its inode, links, mode, owner and bytes.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

struct Entry {
  char type;  // 'f' file, 'd' directory, 'l' symbolic link, 'p' FIFO, 'c' device, '?'
  ino_t inode;
  nlink_t links;
  mode_t mode;
  uid_t owner;
  gid_t group;
  std::string content;  // a file's bytes or a link's target
};

using Snapshot = std::map<std::string, Entry>;  // by path below the directory

/// The target of the symbolic link at `path`, or "(not a link)".
std::string ReadLink(const std::string& path);

/// Every entry below `dir`, links not followed.
Snapshot Scan(const std::string& dir);

/// One line per entry, for a readable difference when a check fails.
std::string Show(const Snapshot& snapshot);
