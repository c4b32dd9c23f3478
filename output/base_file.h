// Puts the compiled base in place under its name, the way the file that
// already has that name allows:
//
//   the name is                            the base is
//   absent                                 a new file, flushed, named once
//                                            complete; in a directory that
//                                            keeps every name (append-only)
//                                            and without unnamed files,
//                                            made under its name
//   a regular file with one link, that we  a new file with the older one's
//     may write and whose entry we may       owner, group, mode, extended
//     replace                                attributes and inode flags,
//                                            flushed, renamed over it: atomic
//   a regular file with more links or an   written in place through the one
//     entry we may not replace, in a         descriptor opened, under an
//     directory that keeps every name        exclusive lock, its room
//     (append-only, immutable), whose        reserved first, so that every
//     attributes a new file cannot have,     link, mount and reader sees it
//     a symbolic link (which the kernel
//     follows), a device, a FIFO
//   made by another run meanwhile          taken by the route for the file
//                                            now there: the last base wins
//   the source itself, by any route        refused, nothing touched
//
// What the kernel will not open for writing (a file we may not write, a
// directory, a link loop, a socket) is reported at the create location.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

/// Which file the source was, so the compiled base never replaces it.
struct FileIdentity {
  dev_t device;
  ino_t inode;
};

enum class BaseRoute { Create, Replace, InPlace };

/// The file the compiled base goes to, opened before the base is made.
struct BaseFile {
  int directory = -1;         // the name's directory, held open
  std::string entry;          // the name's last component
  BaseRoute route = BaseRoute::Create;
  int existing = -1;          // the file under the name, open for writing
  struct stat existingInfo {};
  int unnamed = -1;           // the new file while it is in no directory
  bool unnamedByPath = false;  // linked through /proc/self/fd, else by descriptor
  bool noUnnamed = false;     // one could not be linked: named files only
  bool keepsNames = false;    // the directory lets no name go (append-only)
  FileIdentity source{};
};

/// Opens what the base will be written to. False, with nothing changed,
/// when that is the source itself. Any other failure ends the run.
bool OpenBaseFile(const std::string& name, const FileIdentity& source, BaseFile& file);

/// Writes the whole base and puts it in place. False, with nothing
/// changed, when another run has meanwhile put the source under the name.
/// A failure ends the run and leaves the older base as it was, except when
/// it is written in place.
bool CommitBaseFile(BaseFile& file, std::string_view bytes);
