/*
 * Gives the listing tests a catalogue in a home folder, a view that records progress, and a way to
 * run a listing without a window. Tests add rows and settings first, call run, then look at the
 * files, the selection count and the recorded steps. The row helpers use whatever file `catalogue`
 * names at that moment.
 */
#include "listwright_fixture.h"

#include <QDir>
#include <QFile>

#include "db/adoclass.h"
#include "listwright/frm_list.h"
#include "listwright/listing_run.h"
#include "listwright/listwright_settings.h"
#include "platform/ado/connection.h"
#include "platform/settings.h"

void RecordingView::SetProgress(const QString &text, bool step)
{
    steps << text;
    if (step)
        ++value_;
    // The count rises only for texts with this prefix, because && skips the increment for others.
    // The stop is raised within the step that reaches stopAtStep, so a test can end a run at a
    // chosen point.
    if (text.startsWith(QLatin1String("Listing... (")) && ++listingSteps_ == stopAtStep)
        stopped_ = true;
}

QImage RecordingView::logo() const
{
    return QImage(LogoFile());
}

namespace {

// Adds rows to `table`, whose name goes into the SQL as it is, so one with spaces must come in
// brackets. Paths follow the row's index, from /music/0.mp3, and start again with each call.
void insert(const QString &file, const QString &table, const std::vector<Row> &rows)
{
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Error error = c.Open();
    for (size_t i = 0; !error && i < rows.size(); ++i) {
        // A missing artist is stored as NULL, which is not the same as an empty text.
        const QVariant artist = rows[i].artist ? QVariant(*rows[i].artist) : QVariant::fromValue(nullptr);
        error = c.Execute(QStringLiteral("INSERT INTO %1 (Title, Artist, Path) VALUES (?, ?, ?)").arg(table),
                          {rows[i].title, artist, QStringLiteral("/music/%1.mp3").arg(i)});
    }
    // Closed before the assertion, because a failed ASSERT returns from this function at once. The
    // calling test still goes on.
    c.Close();
    ASSERT_FALSE(error) << error.Description.toStdString();
}

} // namespace

ListwrightTest::ListwrightTest()
{
    catalogue = testing_support::freshCatalogue(home);
    QFile::copy(testing_support::shippedFile(QStringLiteral("ListwrightLogo.png")), LogoFile());
}

void ListwrightTest::TearDown()
{
    // Runs while the fixture still exists, so idle databases are closed before it is destroyed.
    ado::closeIdleDatabases();
}

// What a test or run added to the program's folder. Hidden files and folders count, so leftovers
// show up; only the default database, its side files and the logo are left out.
QStringList ListwrightTest::listFiles() const
{
    QStringList files = QDir(home.appFolder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &own : {QStringLiteral("MP3s.mdb"), QStringLiteral("MP3s.mdb-wal"), QStringLiteral("MP3s.mdb-shm"),
                               QStringLiteral("ListwrightLogo.png")})
        files.removeAll(own);
    return files;
}

// A file that can't be opened gives empty bytes, just as an empty file does.
QByteArray ListwrightTest::bytes(const QString &name) const
{
    QFile f(app(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ListwrightTest::write(const QString &name, const QByteArray &bytes) const
{
    home.write(QStringLiteral("app/") + name, bytes);
}

void ListwrightTest::addCatalogueRows(const std::vector<Row> &rows)
{
    insert(catalogue, QStringLiteral("MP3s"), rows);
}

void ListwrightTest::addSelectionRows(const std::vector<Row> &rows)
{
    insert(catalogue, QStringLiteral("[Lists To Print]"), rows);
}

long long ListwrightTest::selectionCount() const
{
    return testing_support::valueFromOutside(catalogue, QStringLiteral("SELECT COUNT(*) FROM [Lists To Print]"));
}

// Writes all three settings each time, so no earlier choice stays behind.
void ListwrightTest::setFormats(bool word, bool excel, bool savePocket)
{
    using namespace listwright;
    platform::settings::save(kProgram, kPreferences, kMSWord, word ? QStringLiteral("1") : QStringLiteral("0"));
    platform::settings::save(kProgram, kPreferences, kMSExcel, excel ? QStringLiteral("1") : QStringLiteral("0"));
    platform::settings::save(kProgram, kPreferences, kSavePocket, savePocket ? QStringLiteral("1") : QStringLiteral("0"));
}

// Each run gets a new ADOclass, so it reads the ini again, but `view` is shared and gathers the
// steps of all runs in a test. `staging` is handed on only if given.
int ListwrightTest::run(const QString &commandLine, StagedFiles *staging)
{
    ADOclass ADO;
    frmList::SetADOFields(ADO);
    ListingRun listing(ADO, view);
    if (staging)
        listing.setStaging(*staging);
    return listing.Run(commandLine);
}

// Rows with awkward values: no artist, outer spaces, a blank title, artists differing only in
// case, an accented letter, number and formula lookalikes, markup and a control character. The
// last literal is split because "\x01char" would take the "c" as a further hex digit.
std::vector<Row> eightRows()
{
    return {
        {std::nullopt, QStringLiteral("(Intro)")},
        {QStringLiteral(" Padded "), QStringLiteral(" Padded title ")},
        {QStringLiteral("abba"), QStringLiteral("   ")},
        {QStringLiteral("ABBA"), QStringLiteral("Waterloo")},
        {QString::fromUtf8("Ángel"), QStringLiteral("1999")},
        {QStringLiteral("Avalanche"), QStringLiteral("=1+1")},
        {QStringLiteral("Zed & <Co>"), QStringLiteral("&<>")},
        {QStringLiteral("Zed & <Co>"), QStringLiteral("ctrl\x01" "char")},
    };
}
