#pragma once
// A program folder for one upgrade: the build's template, a catalogue made by
// SQL, the dialogs double, a clipboard double and a view that records what the
// run showed. SQL on the files goes through handles of their own, as another
// program's would.
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QVariantList>
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "support/printers.h"
#include "support/recording_progress.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"
#include "upgrade/upgrade_run.h"

namespace upgrade_testing {

class RecordingClipboard final : public platform::Clipboard {
public:
    QString text() override { return texts.isEmpty() ? QString() : texts.last(); }
    void setText(const QString &t) override { texts << t; }
    QStringList texts;

private:
    platform::ClipboardScope scope_{*this};
};

// Runs the statements (";"-separated) on `file` in one transaction; false,
// with SQLite's message added to the test's failures, when one fails.
bool sqlRun(const QString &file, const QString &sql);
// Every row of `sql`, each cell as SQLite gives it (NULL as a null QVariant).
QList<QVariantList> sqlRows(const QString &file, const QString &sql);
// The first cell of `sql`'s first row.
QVariant sqlValue(const QString &file, const QString &sql);
QByteArray fileBytes(const QString &path);

// The files of the program folder, "-wal" and friends included, sorted.
QStringList folderFiles(const QString &folder);

// A catalogue of the old schema: text Disk_Label, DuplicatedEntry (unless
// left out), Lists (unless left out), no CDs table.
struct OldCatalogue {
    bool duplicatedEntry = true;
    bool lists = true;
};
QString makeOldCatalogue(const QString &file, const OldCatalogue &shape);

// Another program of the suite with the catalogue open, in its own process.
class OtherProgram {
public:
    explicit OtherProgram(const QString &file);
    ~OtherProgram();
    bool ready() const { return ready_; }
    void quit();

private:
    QProcess process_;
    bool ready_ = false;
};
// Another program that tries to write to the catalogue once: "written" or
// "refused: why".
QString tryToWrite(const QString &file);

class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override;

    QString folder() const { return home.appFolder(); }
    QString catalogue() const { return folder() + QStringLiteral("/MP3s.mdb"); }
    QString templ() const { return folder() + QStringLiteral("/To Upgrade.mdb"); }
    QString work() const { return folder() + QStringLiteral("/New MP3s.mdb"); }
    QString backup() const { return folder() + QStringLiteral("/MP3s.mdb.bak"); }

    // The build's catalogue with three named CDs, five rows and two lists.
    void makeCurrentCatalogue();
    UpgradeRun::End runUpgrade(UpgradeSteps &steps = systemUpgradeSteps());
    // The rows of a table of a file, ordered, as texts ("<null>" for NULL).
    QStringList rowsOf(const QString &file, const QString &sql) const;

    testing_support::TempHome home;
    testing_support::ScriptedDialogs dialogs;
    RecordingClipboard clipboard;
    testing_support::RecordingProgress view;
};

} // namespace upgrade_testing
