/*
 * Keeps a catalogue locked or unchangeable for as long as an object lives, and records whether
 * that worked, so a test can check before relying on it.
 */
#include "support/catalogue_lock.h"

#include <QFile>
#include <QProcess>
#include <sqlite3.h>

namespace testing_support {

CatalogueLock::CatalogueLock(const QString &path)
{
    // In exclusive locking mode SQLite keeps the file lock after COMMIT, until the connection
    // closes.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        held_ = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
                             nullptr) == SQLITE_OK;
}

CatalogueLock::~CatalogueLock()
{
    sqlite3_close(db_);
}

ImmutableFile::ImmutableFile(QString path) : path_(std::move(path))
{
    made_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
}

ImmutableFile::~ImmutableFile()
{
    if (made_)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
}

} // namespace testing_support
