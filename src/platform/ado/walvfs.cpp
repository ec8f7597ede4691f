/*
 * Registers a SQLite file layer that wraps the "unix" one and steps in only for log files.
 * layerOpen gives a log its own method table and passes any other file to the base layer, which
 * then serves it directly. For a log, logWrite keeps a frame header in the LogFile and joins it to
 * the write that lands right behind it, while the other calls that depend on the file's contents
 * push a held header out first. The shared base and layer are filled by registerLayer, which
 * walVfs runs once, before SQLite can call into the layer.
 */
#include "platform/ado/walvfs.h"

#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace ado {
namespace {

constexpr int kFrameHeader = 24; // the header of a write-ahead log frame
constexpr char kName[] = "tunekit-wal";

sqlite3_vfs *base = nullptr;
sqlite3_vfs layer;

// A log file: the base layer's file object lies right after this one.
struct LogFile {
    sqlite3_file file; // first, as SQLite expects
    // Points into the block SQLite allocated for this file, so it is closed but never freed on its
    // own.
    sqlite3_file *real;
    // A frame header held back until its page is written.
    int held;
    // Offset in the log where the held header belongs; meaningful only while held is not zero.
    sqlite3_int64 heldAt;
    unsigned char header[kFrameHeader];
    // SQLite rewrites headers alone after reading their frames back (when a
    // transaction wrote a page twice): those go out at once.
    bool lastWasRead;
    // Allocated with sqlite3_malloc on first need, reused for later frames and freed in logClose.
    unsigned char *joined; // header and page, written together
    int joinedSize;
};

// The cast holds only for files layerOpen opened as logs; other files carry the base layer's own
// structure at this address.
LogFile *logOf(sqlite3_file *file)
{
    return reinterpret_cast<LogFile *>(file);
}

int writeHeld(LogFile *f)
{
    if (!f->held)
        return SQLITE_OK;
    const int amount = f->held;
    // Cleared before the write, so a failure is reported once, by the call that caused the write,
    // and the header is not tried again.
    f->held = 0;
    return f->real->pMethods->xWrite(f->real, f->header, amount, f->heldAt);
}

// Every call but a write first writes a held header, so the file reads, syncs
// and sizes as if nothing were ever held.
#define WRITE_HELD_FIRST(file)                                                                                \
    LogFile *f = logOf(file);                                                                                 \
    f->lastWasRead = false;                                                                                   \
    if (const int rc = writeHeld(f))                                                                          \
    return rc

int logClose(sqlite3_file *file)
{
    LogFile *f = logOf(file);
    const int held = writeHeld(f);
    // The base file is closed even when the held header could not be written, or its descriptor
    // would leak; the header's error still wins in the result.
    const int closed = f->real->pMethods->xClose(f->real);
    sqlite3_free(f->joined);
    f->joined = nullptr;
    return held != SQLITE_OK ? held : closed;
}

int logRead(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset)
{
    WRITE_HELD_FIRST(file);
    // Must follow the macro, which clears the flag.
    f->lastWasRead = true;
    return f->real->pMethods->xRead(f->real, data, amount, offset);
}

int logWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    LogFile *f = logOf(file);
    // Remembered before it is cleared: only the first write after a read counts as a header
    // rewritten alone.
    const bool afterRead = f->lastWasRead;
    f->lastWasRead = false;
    // The write continues the held header exactly. With a header held for offset 32, a 4096-byte
    // page at 56 (32 + 24) matches, and 4120 bytes go out in one write at 32.
    if (f->held && offset == f->heldAt + f->held) {
        const int total = f->held + amount;
        if (total > f->joinedSize) {
            // Freed and allocated anew rather than resized, because the old contents are of no
            // use. The buffer only grows, so frames of one page size allocate once.
            sqlite3_free(f->joined);
            f->joined = static_cast<unsigned char *>(sqlite3_malloc(total));
            // Without memory the size returns to 0, so the next frame tries again, and this one
            // falls through to two separate writes.
            f->joinedSize = f->joined ? total : 0;
        }
        if (f->joined) {
            std::memcpy(f->joined, f->header, size_t(f->held));
            std::memcpy(f->joined + f->held, data, size_t(amount));
            const sqlite3_int64 at = f->heldAt;
            f->held = 0;
            return f->real->pMethods->xWrite(f->real, f->joined, total, at);
        }
    }
    // Reached when nothing is held, when the write lands elsewhere or when the buffer could not be
    // had. A held header goes out first, which keeps SQLite's order of writes.
    if (const int rc = writeHeld(f))
        return rc;
    // Size alone marks a frame header. The 32-byte header of the log itself fails this test and is
    // written at once, as is any page.
    if (amount == kFrameHeader && !afterRead) {
        std::memcpy(f->header, data, kFrameHeader);
        f->held = kFrameHeader;
        f->heldAt = offset;
        // Success is reported before anything reaches the file; an error in writing this header
        // surfaces in whichever later call writes it.
        return SQLITE_OK;
    }
    return f->real->pMethods->xWrite(f->real, data, amount, offset);
}

int logTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    WRITE_HELD_FIRST(file);
    return f->real->pMethods->xTruncate(f->real, size);
}

int logSync(sqlite3_file *file, int flags)
{
    WRITE_HELD_FIRST(file);
    return f->real->pMethods->xSync(f->real, flags);
}

int logFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    WRITE_HELD_FIRST(file);
    return f->real->pMethods->xFileSize(f->real, size);
}

int logLock(sqlite3_file *file, int level)
{
    WRITE_HELD_FIRST(file);
    return f->real->pMethods->xLock(f->real, level);
}

int logUnlock(sqlite3_file *file, int level)
{
    WRITE_HELD_FIRST(file);
    return f->real->pMethods->xUnlock(f->real, level);
}

int logCheckReservedLock(sqlite3_file *file, int *out)
{
    WRITE_HELD_FIRST(file);
    return f->real->pMethods->xCheckReservedLock(f->real, out);
}

int logFileControl(sqlite3_file *file, int op, void *arg)
{
    WRITE_HELD_FIRST(file);
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int logSectorSize(sqlite3_file *file)
{
    // Nothing is flushed here: the answer does not depend on what the file contains, so a header
    // may stay held across the call.
    LogFile *f = logOf(file);
    return f->real->pMethods->xSectorSize(f->real);
}

int logDeviceCharacteristics(sqlite3_file *file)
{
    LogFile *f = logOf(file);
    return f->real->pMethods->xDeviceCharacteristics(f->real);
}

// Version 1 methods: a log file has no shared memory and is never mapped.
const sqlite3_io_methods logMethods = {
    1,
    logClose,
    logRead,
    logWrite,
    logTruncate,
    logSync,
    logFileSize,
    logLock,
    logUnlock,
    logCheckReservedLock,
    logFileControl,
    logSectorSize,
    logDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int layerOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    // The base layer sets its own methods in the file, so later calls on it bypass this layer
    // entirely.
    if (!(flags & SQLITE_OPEN_WAL))
        return base->xOpen(base, name, file, flags, outFlags);
    LogFile *f = logOf(file);
    // The space behind the LogFile exists because registerLayer adds the base layer's szOsFile to
    // the size SQLite allocates.
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    f->held = 0;
    f->heldAt = 0;
    f->lastWasRead = false;
    f->joined = nullptr;
    f->joinedSize = 0;
    const int rc = base->xOpen(base, name, f->real, flags, outFlags);
    // SQLite calls xClose only on a file whose methods are set, so null here means there is
    // nothing to close.
    file->pMethods = rc == SQLITE_OK && f->real->pMethods ? &logMethods : nullptr;
    return rc;
}

// The rest is the base layer's, called with the base layer.
int layerDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return base->xDelete(base, name, syncDir);
}

int layerAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return base->xAccess(base, name, flags, out);
}

int layerFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return base->xFullPathname(base, name, size, out);
}

void *layerDlOpen(sqlite3_vfs *, const char *name)
{
    return base->xDlOpen(base, name);
}

void layerDlError(sqlite3_vfs *, int size, char *out)
{
    base->xDlError(base, size, out);
}

void (*layerDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return base->xDlSym(base, handle, symbol);
}

void layerDlClose(sqlite3_vfs *, void *handle)
{
    base->xDlClose(base, handle);
}

int layerRandomness(sqlite3_vfs *, int size, char *out)
{
    return base->xRandomness(base, size, out);
}

int layerSleep(sqlite3_vfs *, int microseconds)
{
    return base->xSleep(base, microseconds);
}

int layerCurrentTime(sqlite3_vfs *, double *now)
{
    return base->xCurrentTime(base, now);
}

int layerGetLastError(sqlite3_vfs *, int size, char *out)
{
    return base->xGetLastError(base, size, out);
}

int layerCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return base->xCurrentTimeInt64(base, now);
}

bool registerLayer()
{
    base = sqlite3_vfs_find("unix");
    // Version 2 brought xCurrentTimeInt64, which layerCurrentTimeInt64 calls without checking for
    // it.
    if (!base || base->iVersion < 2)
        return false;
    layer = sqlite3_vfs{};
    // Claiming version 2 keeps SQLite from looking for the system call hooks of version 3, which
    // this layer does not provide.
    layer.iVersion = 2;
    layer.szOsFile = int(sizeof(LogFile)) + base->szOsFile;
    layer.mxPathname = base->mxPathname;
    layer.zName = kName;
    layer.xOpen = layerOpen;
    layer.xDelete = layerDelete;
    layer.xAccess = layerAccess;
    layer.xFullPathname = layerFullPathname;
    layer.xDlOpen = layerDlOpen;
    layer.xDlError = layerDlError;
    layer.xDlSym = layerDlSym;
    layer.xDlClose = layerDlClose;
    layer.xRandomness = layerRandomness;
    layer.xSleep = layerSleep;
    layer.xCurrentTime = layerCurrentTime;
    layer.xGetLastError = layerGetLastError;
    layer.xCurrentTimeInt64 = layerCurrentTimeInt64;
    // The 0 leaves SQLite's default layer in place, so only handles opened with this name use the
    // wrapper.
    return sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
}

} // namespace

const char *walVfs()
{
    // A local static is initialised once even when threads race here, and a failed registration is
    // remembered rather than retried.
    static const bool registered = registerLayer();
    return registered ? kName : nullptr;
}

} // namespace ado
