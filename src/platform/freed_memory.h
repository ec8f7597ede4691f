#pragma once
// Memory a large piece of work has freed stays with the process until the
// allocator hands it back. After such work (the catalogue's tree, built from
// a million rows through many small texts) the free pages are given back to
// the system at once, so the program holds what it keeps, not what it used.
namespace platform {

void GiveBackFreedMemory();

} // namespace platform
