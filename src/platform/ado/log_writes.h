#pragma once
// The file layer the programs' SQLite handles open their files through: the
// system's own, except that each page SQLite appends to a write-ahead log goes
// to the file in one write with its frame header. SQLite writes the 24-byte
// header and the page that follows it as two writes; files added one per
// commit append two or three frames each, so half of those writes, each a
// system call, were headers. The file's bytes, the order in which they reach
// the file and every sync stay as they were.

namespace ado {

// The name to hand to sqlite3_open_v2; registered on first use. Null when it
// could not be registered (the system's own layer is used then).
const char *logWritesVfs();

} // namespace ado
