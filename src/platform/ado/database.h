#pragma once
// One open SQLite file, shared by every Connection of the process that names
// it (OLE DB's connection pooling): opening a connection again costs a lookup,
// and each statement text is prepared once and kept.
#include <QHash>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>

#include "platform/ado/checkpointer.h"
#include "platform/ado/error.h"
#include "platform/ado/recordset.h"

struct sqlite3;
struct sqlite3_stmt;
struct stat;

namespace ado {

class Database {
public:
    // How a handle may use its file. A read-only handle is pooled apart from
    // the read-write one, refuses every write and never checkpoints while
    // it is open.
    enum class Access { ReadWrite, ReadOnly };

    // The pooled handle of the SQLite file at `path`, opened with `access`
    // when it is not open yet. A file that is missing or is no SQLite
    // database is the provider's general failure; nothing is ever created.
    static std::shared_ptr<Database> acquire(const QString &path, Error *error, Access access = Access::ReadWrite);
    // Closes the pooled handles no connection holds (before a file is
    // replaced, or at the end of the process).
    static void closeIdle();
    // The page cache, in KiB, of each handle opened from now on (see
    // setPageCacheKiB).
    static void setPageCache(int kib);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Runs one statement in Jet's dialect with `values` bound in order to its
    // parameters (values beyond them are dropped; too few is an error). When
    // the statement yields columns, `rows` gets them all in an open recordset,
    // else an unopened one.
    Error execute(const QString &sql, const QVariantList &values, RecordsetPtr *rows);
    // Runs one statement like execute, handing each row to `row` as it is
    // read (a recordset of that one row) until `row` returns false: no row is
    // kept. `row` may run other statements on this handle meanwhile.
    using RowVisitor = std::function<bool(const Recordset &)>;
    Error eachRow(const QString &sql, const QVariantList &values, const RowVisitor &row);
    // Runs one statement like execute, handing its rows to `row` one at a
    // time as SQLite steps them, none of them kept: `row` gets the fields and
    // the row's values, and answers false to stop. (From a file read as it
    // is, they are copied first, into the handle's temporary database: see
    // stepOwn.)
    Error read(const QString &sql, const QVariantList &values, const RowReader &row);
    // A statement without values or rows (BEGIN, COMMIT, ROLLBACK).
    Error exec(const char *sql);
    // The SQL of a saved query, from the SavedQueries table.
    Error savedQuery(const QString &name, QString *sql);
    bool inTransaction() const;
    bool readOnly() const { return access_ == Access::ReadOnly; }
    sqlite3 *handle() const { return db_; }
    const QString &path() const { return path_; }

private:
    Database() = default;
    struct Prepared {
        sqlite3_stmt *stmt = nullptr;
        std::shared_ptr<const FieldList> fields; // made on first use
    };
    Prepared *statement(const QString &sql, Error *error);
    sqlite3_stmt *prepare(const QString &sql, Error *error);
    // `text` (SQLite's dialect, UTF-8) prepared on a statement of its own.
    sqlite3_stmt *prepareText(const QByteArray &text, Error *error);
    // Binds `values` to `stmt` and steps it, calling `row` at each row it
    // reaches (false stops), then resets it and clears its bindings.
    Error stepWith(sqlite3_stmt *stmt, const QVariantList &values, const std::function<bool()> &row);
    // One run of `sql` (see execute).
    Error run(const QString &sql, const QVariantList &values, RecordsetPtr *rows);
    // Runs `attempt`, a statement that reads, as a whole: again, on the file
    // opened again, when it read a file read as it is that was written
    // meanwhile, or when it failed at its start because a writer elsewhere
    // was at a step a handle that cannot write must wait for; never again
    // once `handed` (rows went to the caller). Outside a transaction and any
    // other statement under way only.
    Error readWhole(const std::function<Error()> &attempt, const bool &handed);
    // Steps `sql` on a statement of its own (not a cached one) with the
    // handle's checks of a file read as it is, handing each row's fields and
    // cells to `row` until it answers false.
    using OwnRow = std::function<bool(const std::shared_ptr<const FieldList> &fields, std::vector<QVariant> &cells)>;
    Error stepOwn(const QString &sql, const QVariantList &values, const OwnRow &row);
    // Steps `text` as stepOwn does, with nothing checked or run again;
    // `handed` (when given) turns true with the first row.
    Error stepRows(const QByteArray &text, const QVariantList &values, const OwnRow &row, bool *handed);
    // Steps `stmt` with `values` bound, handing each row's cells under
    // `fields` to `row` as stepRows does; finalizes it.
    Error handRows(sqlite3_stmt *stmt, const QVariantList &values, const std::shared_ptr<const FieldList> &fields,
                   const OwnRow &row, bool *handed);
    // Copies the rows `text` gives, in their order, into a new table of the
    // handle's temporary database (its name in `table`), all in one step:
    // the file is read only while that step runs. `table` stays empty for a
    // statement that gives no rows to copy.
    Error copyRows(const QByteArray &text, const QVariantList &values, QByteArray *table,
                   std::shared_ptr<const FieldList> *fields);
    // Hands the rows copyRows copied to `row`, then drops their table.
    Error handCopiedRows(const QByteArray &table, const std::shared_ptr<const FieldList> &fields, const OwnRow &row);
    void dropCopy(const QByteArray &table);
    void dropStatements();
    // Arms the watch of the file's folder for the path `native` and tells
    // whether that path names this handle's file; false when the path cannot
    // be watched (relative, through a link, no watch to be had).
    bool watchPath(const QByteArray &native);
    // Whether the watched folder has told of nothing that could have changed
    // the file its path names: no file made, removed or renamed under that
    // name, the folder itself neither moved nor gone.
    bool pathUnchanged();
    // Opens db_ on the file `native` (described by `info`): read as it is on
    // the disk where readAsItIs says so, else as usual. SQLite's result.
    int openFile(const QByteArray &native, const struct stat &info);
    // openFile, again while it fails for a moment (see passing).
    int openFileWaiting(const QByteArray &native, const struct stat &info);
    // Whether a read that failed at its start with SQLite's result `code`
    // may do better a moment later, on the file opened again: on a handle
    // that cannot write, a writer elsewhere at a step such a handle can
    // only wait out, or the writer's log gone meanwhile.
    bool passing(int code) const;
    // Whether a handle that reads its file as it is on the disk (no locks, no
    // log files: see readAsItIs) may still do so: nothing has written the
    // file since it was opened, and it still cannot be written here; true for
    // every other handle.
    bool stillAsItIs();
    // Whether the file was written since this handle began to read it as it
    // is (kept once seen).
    bool writtenSince();
    // Opens the handle's file again, as it is now, for a handle that may no
    // longer read it as it is.
    Error reopen();
    static void tableChanged(void *self, int, const char *, const char *table, long long);
    static int logWritten(void *self, sqlite3 *db, const char *, int frames);
    Error failure(long number) const;

    sqlite3 *db_ = nullptr;
    QString path_;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
    Access access_ = Access::ReadWrite;
    bool asItIs_ = false;
    // While the file is read as it is: an inotify instance told of every
    // write to it, what the file looked like when it was opened, and
    // whether a write has been seen since.
    int writes_ = -1;
    std::array<long long, 3> seen_{}; // size, times of the last change of its bytes and of its inode
    bool written_ = false;
    // While the file is read as it is: a descriptor of it, for the lock
    // readers hold on it, which keeps a writer of a rollback journal, and a
    // writer in WAL mode that closes last, from writing into the file while
    // a statement reads it.
    int readersLock_ = -1;
    int copies_ = 0;    // tables copyRows made
    int stepping_ = 0;  // statements of eachRow under way
    mutable int lastCode_ = 0; // SQLite's extended result of the last failure
    int watch_ = -1;     // inotify instance watching the file's folder
    QByteArray name_;    // the file's name in that folder
    QString watchedPath_;
    std::unique_ptr<Checkpointer> checkpointer_;
    QHash<QString, Prepared> statements_;
    // Saved queries by name as asked for: nothing but this layer writes the
    // table, and a write through this handle empties the cache.
    QHash<QString, QString> savedQueries_;
};

} // namespace ado
