#pragma once
// The files of an upgrade in the program folder, and the steps of the run
// that can fail by themselves: each a member a test can override to make that
// one step fail.
#include <QString>
#include <QStringList>

#include "platform/file_moves.h"

class ADOclass;

struct UpgradeFiles {
    explicit UpgradeFiles(const QString &folder);

    QString folder;    // the program folder, without a trailing "/"
    QString templ;     // "To Upgrade.mdb", the shipped template
    QString catalogue; // "MP3s.mdb"
    QString work;      // "New MP3s.mdb", the template's copy that takes the rows
};

// SQLite's companions of a database file: its log, the log's index and its
// rollback journal. A database opened under a name takes up the companions
// of that name, so none may be there when another file takes the name.
QStringList companionsOf(const QString &database);
// Those that are there.
QStringList presentCompanions(const QString &database);

// How a database keeps what a transaction has not committed yet: in a
// rollback journal beside it, or in the write-ahead log every program of the
// suite opens a catalogue with.
enum class Journal { Rollback, WriteAhead };

class UpgradeSteps : public platform::FileSteps {
public:
    // Ends the transaction of the transfer; false, with the reason, when the
    // rows were not stored.
    virtual bool commit(ADOclass &ADO, QString &error);
    // SQLite's own check of every page of the file (its quick check); false,
    // with what it found.
    virtual bool integrityCheck(ADOclass &ADO, QString &error);
    // Puts the database in `journal`; false, with the reason, when it keeps
    // another (no transaction may be open, nor another handle on the file).
    virtual bool setJournal(ADOclass &ADO, Journal journal, QString &error);
};

// The steps as the system does them.
UpgradeSteps &systemUpgradeSteps();

// The name of the next backup of `file` in its folder: "MP3s.mdb.bak" for the
// first, then "MP3s.mdb.1.bak", "MP3s.mdb.2.bak"..., one above the highest
// number there, so that a higher number is always a later backup. Each run
// keeps its own: the first one holds the catalogue as the user had it.
QString nextBackupName(const QString &file);

// Keeps `file` whole under the next backup name (set in `backup`), never
// replacing an earlier backup: a second name of the same file where the file
// system has them, else a synced copy. `file` itself is never touched.
bool keepBackup(UpgradeSteps &steps, const QString &file, QString &backup, QString &error);
