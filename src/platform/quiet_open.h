#pragma once
// Opening a file or folder only to read it, without writing its access time
// back when this user owns it (others may not ask that, and get the usual
// open). A scan reads thousands of files and folders: with the access time
// kept, each read would also dirty the inode of what it read.
namespace platform {

// openat(2) of `path` (relative to the open folder `folder`, or to the
// working folder with AT_FDCWD) with `flags` (O_RDONLY and the like;
// O_CLOEXEC is added), retried when interrupted. Answers the descriptor, or
// -1 with errno set.
int openQuietly(int folder, const char *path, int flags);

} // namespace platform
