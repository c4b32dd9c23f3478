// Puts a file in place under its name, the way the file that already has
// that name allows:
//
//   the name is                            the file is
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
//                                            now there: the last one wins
//   the file to keep, by any route         refused, nothing touched
//
// What the kernel will not open for writing (a file we may not write, a
// directory, a link loop, a socket) is reported at the create location.
// The failures are reported at the compiled base's operations, the only
// file the programs put in place.
#pragma once

#include <span>
#include <string_view>

#include "system/file_identity.h"

/// A file's bytes as pieces that follow one another, written as they lie:
/// bytes kept apart in memory need not be copied together first.
using FilePieces = std::span<const std::string_view>;

/// Told once, when the file under the name has been found and what the
/// bytes go to is open, before a byte is written: what a caller says there
/// comes after every failure to open it and never before a refusal.
struct BeforeWriting {
  void (*tell)(void* context) = nullptr;
  void* context = nullptr;
};

/// Puts the bytes of `pieces`, one after another, under `name` (as the
/// file system gets it). False, with nothing changed, when the file under
/// the name is `keep`, found so before or after `beforeWriting` was told.
/// A failure ends the run and leaves the older file as it was, except when
/// it is written in place; an interrupted run leaves no temporary file
/// (see process_setup.h).
bool PutFileInPlace(std::string_view name, FilePieces pieces, const FileIdentity& keep, BeforeWriting beforeWriting);

/// The same for bytes in one piece.
inline bool PutFileInPlace(std::string_view name, std::string_view bytes, const FileIdentity& keep,
                           BeforeWriting beforeWriting) {
  return PutFileInPlace(name, FilePieces(&bytes, 1), keep, beforeWriting);
}
