#pragma once
// Where SQLite's Unix file layer keeps its locks in a database file, at fixed
// places that every SQLite on this system shares: the pending byte at 1 GiB,
// the reserved byte after it, then the 510 bytes a reader holds a shared lock
// on (and, in WAL mode, each connection for as long as it is open). A writer
// of a rollback journal, and a connection that closes last in WAL mode and so
// copies the log into the file, take all 510 for themselves first.
#include <sys/types.h>

namespace ado {

inline constexpr off_t kPendingByte = 0x40000000;
inline constexpr off_t kSharedFirst = kPendingByte + 2;
inline constexpr off_t kSharedSize = 510;
// The pending, reserved and shared bytes together.
inline constexpr off_t kFileLockSpan = kSharedFirst + kSharedSize - kPendingByte;

} // namespace ado
