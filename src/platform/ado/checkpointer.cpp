#include "platform/ado/checkpointer.h"

#include <sqlite3.h>
#include <system_error>

#include "platform/ado/log_writes.h"
#include "platform/ado/textrules.h"

namespace ado {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// SQLite's own checkpoint: it never waits for a lock.
void checkpoint(sqlite3 *db)
{
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

} // namespace

Checkpointer::Checkpointer(QByteArray path, CheckpointLimits limits) : path_(std::move(path)), limits_(limits) {}

Checkpointer::~Checkpointer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void Checkpointer::committed(sqlite3 *db, int frames)
{
    if (frames < asked_)
        asked_ = 0; // the log started over
    if (frames < limits_.start)
        return;
    std::unique_lock lock(mutex_);
    if (busy_) {
        if (frames < limits_.cap)
            return;
        // Bounded: a checkpoint never waits for a lock, only for the disk.
        idle_.wait(lock, [this] { return !busy_; });
    }
    if (!failed_ && frames < limits_.limit) {
        // A round syncs the log and the file: one after every commit would
        // wait for the disk twice for every few rows. Each round copies what
        // the log gained since the one before.
        if (frames - asked_ < limits_.start)
            return;
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread(&Checkpointer::run, this);
            } catch (const std::system_error &) {
                failed_ = true;
            }
        }
        if (!failed_) {
            asked_ = frames;
            busy_ = wanted_ = true;
            wake_.notify_one();
            return;
        }
    }
    // At the limit the helper has just ended a round, so little is left to
    // copy; without a helper this is SQLite's own checkpoint.
    lock.unlock();
    checkpoint(db);
}

void Checkpointer::run()
{
    // A handle of its own: the writer's is used by the writer's thread only.
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path_.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             logWritesVfs());
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (rc == SQLITE_OK)
        rc = installTextRules(db);
    // A handle checkpoints the log once it has read the file.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);

    std::unique_lock lock(mutex_);
    failed_ = rc != SQLITE_OK;
    while (!failed_) {
        wake_.wait(lock, [this] { return wanted_ || stopping_; });
        if (stopping_)
            break;
        wanted_ = false;
        lock.unlock();
        checkpoint(db);
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
    lock.unlock();
    sqlite3_close_v2(db);
}

} // namespace ado
