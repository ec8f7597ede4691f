#pragma once
// SQLite's own file layer with one change: each frame of a write-ahead log is
// written with one system call instead of two. SQLite writes a frame's
// 24-byte header and then its page right after it; the header is held back
// and written together with the page. The bytes on disk are the same, in the
// same order of calls, and everything else (locks, syncs, reads, the shared
// memory of other programs) is SQLite's own. A scan's commit writes two or
// three frames, and on a virtual machine each system call costs as much as
// copying the page.
namespace ado {

// The name of the layer, to open handles with; null (SQLite's default layer)
// when it could not be registered.
const char *walVfs();

} // namespace ado
