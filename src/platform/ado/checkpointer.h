#pragma once
// Copies a database file's write-ahead log back into the file on a helper
// thread. SQLite's automatic checkpoint does it inside the commit that fills
// the log, so a scan that adds one row per statement would stop every few
// hundred rows to wait for two syncs of several megabytes.
//
// Nothing about durability changes: each checkpoint is SQLite's own, which
// syncs the log before it copies pages, and syncs the file before the log may
// start over. Only the thread that waits for the disk changes. Since the
// writer keeps adding frames, the helper's rounds never copy the whole log;
// once the log reaches its limit the writer copies the last round's frames
// itself, so that the log starts over, and past the cap it waits for the
// helper first. That last checkpoint also syncs the pages of all the
// helper's rounds: a page that several rounds wrote goes to the disk once.
#include <QByteArray>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace ado {

// Sizes of the log in frames (pages); the defaults suit the catalogue's 4 KB
// pages.
struct CheckpointLimits {
    int start = 1000;  // where SQLite's own checkpoint would run (4 MB); also the frames between rounds
    // 16 MB, some 1,700 files added one per commit. A log that starts over
    // soon is written over pages its file already has, which costs the
    // kernel less than new ones; the writer's own checkpoint at the limit
    // copies only what the helper's last round left.
    int limit = 4000;
    int cap = 12000; // 48 MB
};

class Checkpointer {
public:
    // `path` names the database file (in the system's encoding).
    explicit Checkpointer(QByteArray path, CheckpointLimits limits = {});
    // Lets a checkpoint under way end, then closes the helper's handle.
    ~Checkpointer();
    Checkpointer(const Checkpointer &) = delete;
    Checkpointer &operator=(const Checkpointer &) = delete;

    // After each commit on the writer's handle `db` (its write-ahead log
    // hook): the log now holds `frames` frames.
    void committed(sqlite3 *db, int frames);

private:
    void run();

    const QByteArray path_;
    const CheckpointLimits limits_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_; // work for the helper, or time to stop
    std::condition_variable idle_; // the helper's round ended
    bool busy_ = false;            // a round asked for or under way
    bool wanted_ = false;
    bool stopping_ = false;
    bool failed_ = false;          // no helper: the writer checkpoints, as SQLite did
    int asked_ = 0;                // frames in the log when the last round was asked for (writer only)
};

} // namespace ado
