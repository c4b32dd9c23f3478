// The compiled base is written to a temporary file beside it and renamed
// over it only when complete, so a failed or interrupted run never leaves
// a truncated base and never destroys the previous one.
#pragma once

#include <string>

/// Follows symbolic links from `path` to the file they finally name (which
/// need not exist), so that replacing it keeps the links as they are.
std::string FollowLinks(const std::string& path);

/// Creates a new empty temporary file in the directory of `target`, with
/// the permissions of a newly created file. Returns its descriptor.
int CreateTemporaryBase(const std::string& target);

/// Renames the temporary file over `target`.
void CommitTemporaryBase(const std::string& target);

/// Removes the temporary file, if there is one. Safe in a signal handler.
void RemoveTemporaryBase();
