#pragma once
// What Reportscope's tests share: a temp program folder with a fresh
// catalogue, the dialogs double, a fake player and clock, MP3 files named as
// the mask reads them, and integrity reports laid down byte by byte and read
// back.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "catalogue/integrity_report.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/player/player.h"
#include "support/catalogue_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_player.h"
#include "support/mp3_builder.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"
#include "tags/tag_writer.h"

namespace reportscope_testing {

inline QByteArray reportHeader()
{
    return "   This file was created with Tunedeck (By Corvane)\r\n"
           "\r\n"
           "   If you have any suggestion, comment, bug report, or whatever,\r\n"
           "you can send me an email to help@tunekit.example.org\r\n"
           + QByteArray(71, '-') + "\r\n\r\n\r\n";
}

inline QByteArray reportRecord(const QByteArray &path, const QByteArray &message)
{
    return "  " + path + "\r\n  " + message + "\r\n\r\n";
}

inline const QByteArray kNoV1 = "Tunedeck could not get the ID3v1 information";
inline const QByteArray kNoV2 = "Tunedeck could not get the ID3v2 information";
inline const QByteArray kNoTags = "Tunedeck could not get any information for this file.";

// A scan's report: the header, the records, the scan's footer.
inline QByteArray scanReport(const QByteArray &records)
{
    return reportHeader() + records + "\r\n\r\nDirectory: /music\r\nDate of creation: 07/03/2003 14:05:09\r\n";
}

// The paths of the records of the report at `path`, in order.
inline QStringList reportPaths(const QString &path)
{
    ReportContents contents;
    QString why;
    ReadReportFile(path, &contents, &why);
    QStringList paths;
    for (const ReportRecord &r : contents.Records)
        paths << r.Path();
    return paths;
}

inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

class ReportscopeTest : public testing::Test {
protected:
    void SetUp() override
    {
        catalogue = testing_support::freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
        SetADOFields(ADO);
        dialogs.allowUnscriptedMessages();
        player.running = false;
        setup.BackUpFiles = false;
        setup.Clock = &clock;
        setup.TellFailures = false;
    }
    void TearDown() override { ado::closeIdleDatabases(); }

    // A file in the music folder.
    QString music(const QString &name, const QByteArray &bytes) const
    {
        return home.write(QStringLiteral("music/") + name, bytes);
    }
    // The report `bytes` in the temp folder, under `name`.
    QString report(const QByteArray &bytes, const QString &name = QStringLiteral("Report of today.xkp")) const
    {
        return home.write(QStringLiteral("reports/") + name, bytes);
    }
    // A catalogue row for `path`.
    void row(const QString &path, const QString &title = QStringLiteral("Old Title"))
    {
        testing_support::Mp3Row r;
        r.Path = path;
        r.Title = title;
        r.Artist = QStringLiteral("Old Artist");
        ASSERT_TRUE(testing_support::addRows(catalogue, {r}));
    }
    // The catalogue's value of `column` in the row of `path`.
    QString value(const QString &column, const QString &path)
    {
        const ado::RecordsetPtr rows =
            ADO.ExecuteSQL(QStringLiteral("SELECT * FROM MP3s WHERE Path = ?"), SQLSelect, {path},
                           QStringLiteral("?"))
                .recordset();
        return rows && !rows->Eof() ? rows->Value(column).toString() : QStringLiteral("(no row)");
    }

    testing_support::TempHome home;
    testing_support::ScriptedDialogs dialogs;
    testing_support::FakePlayer player;
    platform::player::PlayerScope playerScope{player};
    testing_support::FakeClock clock;
    QString catalogue;
    ADOclass ADO;
    TagWriterSetup setup;
};

} // namespace reportscope_testing
