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
    QString backup;    // "MP3s.mdb.bak", the catalogue as it was before
};

// SQLite's companions of a database file: its log, the log's index and its
// rollback journal. A database opened under a name takes up the companions
// of that name, so none may be there when another file takes the name.
QStringList companionsOf(const QString &database);
// Those that are there.
QStringList presentCompanions(const QString &database);

class UpgradeSteps : public platform::FileSteps {
public:
    // Ends the transaction of the transfer; false, with the reason, when the
    // rows were not stored.
    virtual bool commit(ADOclass &ADO, QString &error);
    // SQLite's own check of the whole file; false, with what it found.
    virtual bool integrityCheck(ADOclass &ADO, QString &error);
};

// The steps as the system does them.
UpgradeSteps &systemUpgradeSteps();

// Keeps `file` whole as `backup`, replacing an older backup in one rename: a
// second name of the same file where the file system has them, else a synced
// copy. `file` itself is never touched.
bool keepBackup(UpgradeSteps &steps, const QString &file, const QString &backup, QString &error);
