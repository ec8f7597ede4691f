#include "platform/ado/log_writes.h"

#include <cstring>
#include <sqlite3.h>
#include <type_traits>
#include <vector>

namespace ado {
namespace {

constexpr int kFrameHeader = 24; // a write-ahead log frame's header, before its page

sqlite3_vfs *g_system = nullptr;
sqlite3_vfs g_vfs{};

struct LogFile {
    sqlite3_file base;  // methods: kShared or kUnshared
    sqlite3_file *real; // the system layer's file, in the room after this one
    bool log;           // a write-ahead log: its frame headers wait for their page
    int held;           // bytes of `header` not yet written
    sqlite3_int64 heldAt;
    sqlite3_int64 readAt; // where the last call, a read, began; -1 after any other call
    unsigned char header[kFrameHeader];
};

constexpr int kRealAt = (sizeof(LogFile) + 15) / 16 * 16;

// The file whose frame header waits on this thread. The next call on any of
// this thread's files writes it first, unless that call is the header's own
// page, which then goes with it. A handle is used by one thread, so a commit
// never ends with a header held: the log's lock is let go through a call.
thread_local LogFile *t_holder = nullptr;

int writeHeld()
{
    LogFile *f = t_holder;
    if (!f)
        return SQLITE_OK;
    t_holder = nullptr;
    const int bytes = f->held;
    f->held = 0;
    return f->real->pMethods->xWrite(f->real, f->header, bytes, f->heldAt);
}

LogFile *asLog(sqlite3_file *file)
{
    return reinterpret_cast<LogFile *>(file);
}

// Any other call: what is held is written first, then the call is made on
// the system's file.
template <auto Member>
struct PassOn;
template <typename R, typename... Args, R (*sqlite3_io_methods::*Member)(sqlite3_file *, Args...)>
struct PassOn<Member> {
    static R call(sqlite3_file *file, Args... args)
    {
        const int rc = writeHeld();
        LogFile *f = asLog(file);
        f->readAt = -1;
        if constexpr (std::is_void_v<R>) {
            (f->real->pMethods->*Member)(f->real, args...);
        } else {
            if (rc != SQLITE_OK)
                return rc;
            return (f->real->pMethods->*Member)(f->real, args...);
        }
    }
};

// A question about the file, not a call on it: nothing is written first,
// since its answer is a value, not a result code.
template <int (*sqlite3_io_methods::*Member)(sqlite3_file *)>
int ask(sqlite3_file *file)
{
    sqlite3_file *r = asLog(file)->real;
    return (r->pMethods->*Member)(r);
}

int logClose(sqlite3_file *file)
{
    LogFile *f = asLog(file);
    int rc = writeHeld();
    const int closed = f->real->pMethods->xClose(f->real);
    return rc == SQLITE_OK ? closed : rc;
}

int logRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = writeHeld(); rc != SQLITE_OK)
        return rc;
    LogFile *f = asLog(file);
    f->readAt = offset;
    return f->real->pMethods->xRead(f->real, buffer, amount, offset);
}

int logWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    LogFile *f = asLog(file);
    if (t_holder == f && offset == f->heldAt + f->held) {
        // The page after its header: one write of both.
        thread_local std::vector<unsigned char> joined;
        t_holder = nullptr;
        const int header = f->held;
        f->held = 0;
        joined.resize(size_t(header) + size_t(amount));
        std::memcpy(joined.data(), f->header, size_t(header));
        std::memcpy(joined.data() + header, data, size_t(amount));
        return f->real->pMethods->xWrite(f->real, joined.data(), header + amount, f->heldAt);
    }
    if (const int rc = writeHeld(); rc != SQLITE_OK)
        return rc;
    // A header written over the one just read is a checksum put right, with
    // no page to follow: it goes at once.
    const bool rewrite = f->readAt == offset;
    f->readAt = -1;
    if (f->log && amount == kFrameHeader && !rewrite) {
        std::memcpy(f->header, data, kFrameHeader);
        f->held = kFrameHeader;
        f->heldAt = offset;
        t_holder = f;
        return SQLITE_OK;
    }
    return f->real->pMethods->xWrite(f->real, data, amount, offset);
}

// The system gives files other than a database (its logs and journals) no
// shared memory; neither does this layer then.
constexpr sqlite3_io_methods methodsFor(bool shared)
{
    return {
        3,
        logClose,
        logRead,
        logWrite,
        PassOn<&sqlite3_io_methods::xTruncate>::call,
        PassOn<&sqlite3_io_methods::xSync>::call,
        PassOn<&sqlite3_io_methods::xFileSize>::call,
        PassOn<&sqlite3_io_methods::xLock>::call,
        PassOn<&sqlite3_io_methods::xUnlock>::call,
        PassOn<&sqlite3_io_methods::xCheckReservedLock>::call,
        PassOn<&sqlite3_io_methods::xFileControl>::call,
        ask<&sqlite3_io_methods::xSectorSize>,
        ask<&sqlite3_io_methods::xDeviceCharacteristics>,
        shared ? PassOn<&sqlite3_io_methods::xShmMap>::call : nullptr,
        shared ? PassOn<&sqlite3_io_methods::xShmLock>::call : nullptr,
        shared ? PassOn<&sqlite3_io_methods::xShmBarrier>::call : nullptr,
        shared ? PassOn<&sqlite3_io_methods::xShmUnmap>::call : nullptr,
        PassOn<&sqlite3_io_methods::xFetch>::call,
        PassOn<&sqlite3_io_methods::xUnfetch>::call,
    };
}
const sqlite3_io_methods kShared = methodsFor(true);
const sqlite3_io_methods kUnshared = methodsFor(false);

int logOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    LogFile *f = asLog(file);
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + kRealAt);
    f->log = (flags & SQLITE_OPEN_WAL) != 0;
    f->held = 0;
    f->heldAt = 0;
    f->readAt = -1;
    const int rc = g_system->xOpen(g_system, name, f->real, flags, outFlags);
    // The system's file wants its close whenever it got methods, opened or not.
    const sqlite3_io_methods *methods = f->real->pMethods;
    if (methods) {
        // Calls this layer cannot pass on are not offered.
        const bool shared = methods->xShmMap && methods->xShmLock && methods->xShmBarrier && methods->xShmUnmap;
        if (methods->iVersion < 3 || !methods->xFetch || !methods->xUnfetch) {
            methods->xClose(f->real);
            f->real->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
        f->base.pMethods = shared ? &kShared : &kUnshared;
    }
    return rc;
}

// The rest of the layer is the system's.
template <auto Member>
struct System;
template <typename R, typename... Args, R (*sqlite3_vfs::*Member)(sqlite3_vfs *, Args...)>
struct System<Member> {
    static R call(sqlite3_vfs *, Args... args) { return (g_system->*Member)(g_system, args...); }
};

const char *registerVfs()
{
    g_system = sqlite3_vfs_find(nullptr);
    if (!g_system || g_system->iVersion < 2 || !g_system->xGetLastError || !g_system->xCurrentTimeInt64)
        return nullptr;
    g_vfs = sqlite3_vfs{
        .iVersion = 2,
        .szOsFile = kRealAt + g_system->szOsFile,
        .mxPathname = g_system->mxPathname,
        .pNext = nullptr,
        .zName = "tunekit-log-writes",
        .pAppData = nullptr,
        .xOpen = logOpen,
        .xDelete = System<&sqlite3_vfs::xDelete>::call,
        .xAccess = System<&sqlite3_vfs::xAccess>::call,
        .xFullPathname = System<&sqlite3_vfs::xFullPathname>::call,
        .xDlOpen = System<&sqlite3_vfs::xDlOpen>::call,
        .xDlError = System<&sqlite3_vfs::xDlError>::call,
        .xDlSym = System<&sqlite3_vfs::xDlSym>::call,
        .xDlClose = System<&sqlite3_vfs::xDlClose>::call,
        .xRandomness = System<&sqlite3_vfs::xRandomness>::call,
        .xSleep = System<&sqlite3_vfs::xSleep>::call,
        .xCurrentTime = System<&sqlite3_vfs::xCurrentTime>::call,
        .xGetLastError = System<&sqlite3_vfs::xGetLastError>::call,
        .xCurrentTimeInt64 = System<&sqlite3_vfs::xCurrentTimeInt64>::call,
        .xSetSystemCall = nullptr,
        .xGetSystemCall = nullptr,
        .xNextSystemCall = nullptr,
    };
    return sqlite3_vfs_register(&g_vfs, 0) == SQLITE_OK ? g_vfs.zName : nullptr;
}

} // namespace

const char *logWritesVfs()
{
    static const char *const name = registerVfs();
    return name;
}

} // namespace ado
