/*
 * Walks a directory tree into a map from relative path to entry, and prints that map as text. The
 * public Scan starts the recursive one with an empty prefix; the map's order makes two snapshots
 * comparable whatever order the entries came in.
 */
#include "tests/support/directory_snapshot.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/run_kbc.h"

namespace {

char TypeOf(mode_t mode) {
  if (S_ISREG(mode)) return 'f';
  if (S_ISDIR(mode)) return 'd';
  if (S_ISLNK(mode)) return 'l';
  if (S_ISFIFO(mode)) return 'p';
  if (S_ISCHR(mode)) return 'c';
  return '?';
}

void Scan(const std::string& dir, const std::string& prefix, Snapshot& snapshot) {
  for (const std::string& name : ListDir(dir)) {
    std::string path = dir + "/" + name;
    struct stat info;
    // An entry that has vanished since the listing is left out.
    if (lstat(path.c_str(), &info) != 0) continue;
    // The mask drops the type bits but keeps setuid, setgid and sticky: 0100644 becomes 0644.
    Entry entry{TypeOf(info.st_mode), info.st_ino, info.st_nlink, info.st_mode & 07777, info.st_uid,
                info.st_gid, ""};
    if (entry.type == 'f') entry.content = ReadFile(path);
    if (entry.type == 'l') entry.content = ReadLink(path);
    snapshot[prefix + name] = entry;
    // Entry "b" in directory "a" gets the key "a/b". A link to a directory has type 'l', so the
    // walk cannot loop through it.
    if (entry.type == 'd') Scan(path, prefix + name + "/", snapshot);
  }
}

}  // namespace

std::string ReadLink(const std::string& path) {
  char target[PATH_MAX];
  ssize_t length = readlink(path.c_str(), target, sizeof target);
  // readlink adds no terminating NUL, so the length bounds the string.
  return length < 0 ? std::string("(not a link)") : std::string(target, static_cast<std::size_t>(length));
}

Snapshot Scan(const std::string& dir) {
  Snapshot snapshot;
  Scan(dir, "", snapshot);
  return snapshot;
}

std::string Show(const Snapshot& snapshot) {
  std::string shown;
  for (const auto& [path, entry] : snapshot) {
    char line[256];
    std::snprintf(line, sizeof line, "%s %c inode %lu, %lu links, mode %04o, owner %u:%u, ", path.c_str(),
                  entry.type, static_cast<unsigned long>(entry.inode), static_cast<unsigned long>(entry.links),
                  static_cast<unsigned>(entry.mode), static_cast<unsigned>(entry.owner),
                  static_cast<unsigned>(entry.group));
    shown += line;
    // Content of up to 64 bytes is shown itself, longer content only by its size.
    shown += entry.content.size() > 64 ? std::to_string(entry.content.size()) + " bytes"
                                       : "\"" + entry.content + "\"";
    shown += '\n';
  }
  return shown;
}

