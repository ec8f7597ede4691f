#pragma once
// The upgrade: the rows of the catalogue MP3s.mdb carried into a copy of the
// shipped template "To Upgrade.mdb", which then takes the catalogue's place.
//
// Nothing the user cannot get back is ever at risk: the transfer runs in one
// transaction on the copy; the copy takes the catalogue's name only once it
// has been committed (synced to the disk), keeps the write-ahead log the
// programs open a catalogue with, has passed SQLite's check of every page
// and holds every row it should; the catalogue as it was stays whole as a
// backup of its own (MP3s.mdb.bak, then MP3s.mdb.1.bak... for later runs),
// and the name MP3s.mdb never stops naming a catalogue. Other programs of the suite
// must not have the catalogue open meanwhile, and cannot write to it until
// the copy has taken its place. Every failure tells its step and its cause.
#include <QString>
#include <memory>
#include <optional>

#include "db/adoclass.h"
#include "platform/progress.h"
#include "upgrade/ccd.h"
#include "upgrade/upgrade_steps.h"

namespace ado {
class DatabaseGuard;
}

class UpgradeRun {
public:
    enum class End {
        Upgraded,     // the new catalogue took MP3s.mdb's place
        Converted,    // there was no catalogue: the template became MP3s.mdb
        Overwritten,  // the unreadable catalogue was replaced by the template
        Declined,     // the user said No, or Cancel while another program had the catalogue
        NoTemplate,
        TooOld,       // the template needs a newer Upgrade
        NotAllCopied, // rows were rejected; both files stay
        Failed,       // a step failed; the message said which and why
    };

    // `programVersion`: this program's version ("1.6.31"). `view` (Form1 in
    // the program) is shown once the checks have passed.
    UpgradeRun(platform::ProgressWindow &view, QString programVersion, UpgradeSteps &steps = systemUpgradeSteps());
    ~UpgradeRun();
    UpgradeRun(const UpgradeRun &) = delete;
    UpgradeRun &operator=(const UpgradeRun &) = delete;

    // The whole run, for the program folder's files.
    End run();

private:
    struct Transfer;

    std::optional<End> waitUntilFree(int step);
    std::optional<End> checkVersion();
    // The question of step 7 (`why` said after it) and, on Yes, the template
    // in the catalogue's place, the catalogue kept as a backup.
    End overwrite(const QString &why = {});
    // What step 7 does with a catalogue it could not read: told, unless the
    // file is no readable catalogue, which is offered for overwriting.
    End unreadable();
    End transfer(bool currentSchema, qint64 rows);
    bool carryCDs(Transfer &t);
    // False when the catalogue could not be read to its end.
    bool carryRows(Transfer &t);
    // Drops the work copy's indexes of MP3s and gives their statements, to be run again after the rows.
    QStringList setSongIndexesAside();
    bool carryLists(Transfer &t);
    QString diskValue(const QString &label);
    bool verify(const Transfer &t);
    void rejected(const QString &what, const QStringList &fields);
    End swap();
    End fail(int step, const QString &what, const QString &cause);
    std::optional<bool> currentSchema();
    bool hasTable(const QString &name, bool *exists);

    platform::ProgressWindow &view_;
    const QString programVersion_;
    UpgradeSteps &steps_;
    UpgradeFiles files_;
    std::unique_ptr<ado::DatabaseGuard> guard_;
    ADOclass oldADO_;
    ADOclass newADO_;
    CDCollection CDs_;
};
