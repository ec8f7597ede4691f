// Upgrade over old catalogues the fuzzer makes: an MP3s table of any columns,
// declared types and values (NULLs, whole numbers of every size, reals, texts
// that may be no UTF-8, raw bytes), with or without CDs and Lists tables,
// carried into a copy of the shipped template by the whole run. Beyond
// crashes and sanitizer reports it traps on broken promises: a catalogue
// changed by a run that did not upgrade it, an upgraded catalogue whose
// former rows are not all in MP3s.mdb.bak, a carried row whose texts are not
// the old values as text, a row carried that was a duplicated entry or one
// left out that was not, a row count read otherwise than SQLite counts it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

#include "fuzz_home.h"
#include "fuzz_support.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/variant.h"
#include "platform/progress.h"
#include "upgrade/old_rows.h"
#include "upgrade/upgrade_run.h"

using fuzzing::check;

namespace {

// A value as SQLite holds it.
struct Cell {
    int type = SQLITE_NULL;
    sqlite3_int64 whole = 0;
    double real = 0;
    QByteArray bytes; // a text's or a blob's
    bool operator==(const Cell &o) const
    {
        return type == o.type && whole == o.whole && (real == o.real || (std::isnan(real) && std::isnan(o.real)))
            && bytes == o.bytes;
    }
};
using Row = QList<Cell>;

struct Table {
    QStringList names;
    QList<Row> rows;
    bool operator==(const Table &) const = default;
};

sqlite3 *openFile(const QString &file, int flags)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 1000);
    return db;
}

// Every row of `sql` (a missing table reads as none).
Table rowsOf(sqlite3 *db, const QString &sql)
{
    Table t;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
        return t;
    for (int c = 0; c < sqlite3_column_count(s); ++c)
        t.names << QString::fromUtf8(sqlite3_column_name(s, c));
    while (sqlite3_step(s) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            Cell cell;
            cell.type = sqlite3_column_type(s, c);
            if (cell.type == SQLITE_INTEGER)
                cell.whole = sqlite3_column_int64(s, c);
            else if (cell.type == SQLITE_FLOAT)
                cell.real = sqlite3_column_double(s, c);
            else if (cell.type != SQLITE_NULL)
                cell.bytes = QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
            row << cell;
        }
        t.rows << row;
    }
    sqlite3_finalize(s);
    return t;
}

struct Catalogue {
    Table mp3s, cds, lists;
    bool operator==(const Catalogue &) const = default;
};

Catalogue catalogueOf(const QString &file)
{
    Catalogue c;
    sqlite3 *db = openFile(file, SQLITE_OPEN_READONLY);
    if (!db)
        return c;
    c.mp3s = rowsOf(db, QStringLiteral("SELECT * FROM MP3s ORDER BY rowid"));
    c.cds = rowsOf(db, QStringLiteral("SELECT * FROM CDs ORDER BY rowid"));
    c.lists = rowsOf(db, QStringLiteral("SELECT * FROM Lists ORDER BY rowid"));
    sqlite3_close(db);
    return c;
}

// The old catalogue the bytes describe.
bool makeCatalogue(const QString &file, fuzzing::Bytes &in)
{
    static const char *const names[] = {"Title", "Artist", "Album",           "Year",   "Comment", "Genre",
                                        "Lyrics", "Path",  "Disk_Label",      "DuplicatedEntry",
                                        "title", "DISK_LABEL", "duplicatedentry", "Extra", "ID"};
    static const char *const types[] = {"",        "TEXT", "INTEGER",     "REAL",    "BLOB",     "VARCHAR(50)",
                                        "NUMERIC", "BOOLEAN", "SHORT",   "TEXT COLLATE NOCASE", "DOUBLE",
                                        "LONGCHAR", "INT",  "CHARACTER", "FLOAT"};
    sqlite3 *db = openFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db)
        return false;
    auto run = [&](const QString &sql) { return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; };
    run(QStringLiteral("BEGIN"));

    const unsigned columns = 1 + in.below(10);
    QStringList declared;
    QStringList used;
    for (unsigned c = 0; c < columns; ++c) {
        const QString name = QString::fromLatin1(names[in.below(std::size(names))]);
        if (used.contains(name, Qt::CaseInsensitive))
            continue;
        used << name;
        declared << QStringLiteral("[%1] %2").arg(name, QString::fromLatin1(types[in.below(std::size(types))]));
    }
    run(QStringLiteral("CREATE TABLE MP3s (%1)").arg(declared.join(QStringLiteral(", "))));

    auto fill = [&](const QString &table, int count, int width) {
        QStringList marks;
        for (int c = 0; c < width; ++c)
            marks << QStringLiteral("?");
        sqlite3_stmt *insert = nullptr;
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(u',')).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) != SQLITE_OK)
            return;
        for (int r = 0; r < count && !in.empty(); ++r) {
            for (int c = 1; c <= width; ++c) {
                switch (in.below(8)) {
                case 0: sqlite3_bind_null(insert, c); break;
                case 1: sqlite3_bind_int64(insert, c, sqlite3_int64(in.below(5)) - 2); break;
                case 2: sqlite3_bind_int64(insert, c, sqlite3_int64(int16_t(in.word()))); break;
                case 3: sqlite3_bind_int64(insert, c, sqlite3_int64(in.wide())); break;
                case 4: {
                    const uint64_t bits = in.wide();
                    double d;
                    std::memcpy(&d, &bits, sizeof d);
                    sqlite3_bind_double(insert, c, in.flag() ? d : double(int32_t(bits)) / 4);
                    break;
                }
                case 5: {
                    const QByteArray b = in.piece(40);
                    sqlite3_bind_blob(insert, c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray t = in.piece(40);
                    sqlite3_bind_text(insert, c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    };
    fill(QStringLiteral("MP3s"), int(in.below(8)), int(used.size()));
    const unsigned others = in.byte();
    if (others & 1) {
        run(QStringLiteral("CREATE TABLE CDs (ID INTEGER PRIMARY KEY, CDLabel TEXT, CDDescription TEXT)"));
        fill(QStringLiteral("CDs"), int(in.below(4)), 3);
    }
    if (others & 2) {
        run(others & 4 ? QStringLiteral("CREATE TABLE Lists (List_Name, List_Path)")
                       : QStringLiteral("CREATE TABLE lists (List_Name TEXT, Other TEXT, List_Path TEXT)"));
        fill(QStringLiteral("Lists"), int(in.below(4)), others & 4 ? 2 : 3);
    }
    const bool ok = run(QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return ok;
}

// The column of a table named without regard to case; -1 when there is none.
int columnOf(const Table &t, const char *name)
{
    for (int c = 0; c < t.names.size(); ++c)
        if (t.names[c].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// A value as text: 15 significant digits for a real, the bytes as UTF-8.
QString plainText(const Cell &cell)
{
    switch (cell.type) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QString::number(cell.whole);
    case SQLITE_FLOAT: return QString::number(cell.real, 'g', 15);
    default: return QString::fromUtf8(cell.bytes);
    }
}

// The duplicated-entry flag: a number rounded half to even, 0 when it is
// none or beyond 16 bits.
qint16 plainFlag(const Cell &cell)
{
    bool ok = false;
    double number = 0;
    switch (cell.type) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER:
        return cell.whole >= -32768 && cell.whole <= 32767 ? qint16(cell.whole) : 0;
    case SQLITE_FLOAT: number = cell.real; ok = true; break;
    case SQLITE_TEXT: number = QString::fromUtf8(cell.bytes).trimmed().toDouble(&ok); break;
    default: number = cell.bytes.toDouble(&ok); break;
    }
    const double whole = std::nearbyint(number);
    return ok && whole >= -32768 && whole <= 32767 ? qint16(whole) : 0;
}

class QuietView final : public platform::ProgressWindow {
public:
    void showWindow() override {}
    void setProgressText(const QString &) override {}
    void setProgressMaximum(int m) override { maximum = m; }
    void setProgressValue(int) override {}
    void yield() override {}
    int maximum = -1;
};

// The rows of MP3s read as the upgrade reads them: counted, flagged, labelled.
void checkReading(const QString &file, const Table &old)
{
    ado::Connection connection;
    connection.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::RecordsetPtr rows;
    if (connection.Open() || connection.Execute(QStringLiteral("SELECT * FROM MP3s"), {}, &rows) || !rows
        || rows->State() != ado::adStateOpen) {
        connection.Close();
        ado::closeIdleDatabases();
        return;
    }
    check(CountRows(*rows) == old.rows.size());
    check(rows->Eof());
    const int flag = columnOf(old, "DuplicatedEntry");
    const int label = columnOf(old, "Disk_Label");
    qsizetype at = 0;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext(), ++at) {
        check(at < old.rows.size());
        check(ReadDuplicatedEntry(*rows) == (flag < 0 ? 0 : plainFlag(old.rows[at][flag])));
        check(ReadDiskLabel(*rows) == (label < 0 ? QString() : plainText(old.rows[at][label])));
        for (int c = 0; c < old.names.size(); ++c)
            check(TextOf(rows->Value(c)) == plainText(old.rows[at][c]));
    }
    check(at == old.rows.size());
    rows->Close();
    connection.Close();
    ado::closeIdleDatabases();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString catalogue = fuzzing::appFolder() + QStringLiteral("/MP3s.mdb");
    const QString templ = fuzzing::appFolder() + QStringLiteral("/To Upgrade.mdb");
    const QString backup = fuzzing::appFolder() + QStringLiteral("/MP3s.mdb.bak");
    const QDir dir(fuzzing::appFolder());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
    check(QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/To Upgrade.mdb"), templ));

    fuzzing::Bytes in(data, size);
    if (!makeCatalogue(catalogue, in))
        return 0;
    const Catalogue before = catalogueOf(catalogue);
    checkReading(catalogue, before.mp3s);

    fuzzing::QuietDialogs dialogs;
    QuietView view;
    UpgradeRun::End end;
    {
        UpgradeRun run(view, QStringLiteral(TUNEKIT_VERSION));
        end = run.run();
    }
    ado::closeIdleDatabases();

    const Catalogue after = catalogueOf(catalogue);
    if (end != UpgradeRun::End::Upgraded) {
        // Whatever stopped the run, the catalogue is as it was, and the user was told.
        check(after == before);
        check(!dialogs.messages.isEmpty());
        return 0;
    }
    check(catalogueOf(backup) == before);

    // The rows that were no duplicated entries, each with its texts.
    const int flag = columnOf(before.mp3s, "DuplicatedEntry");
    QList<Row> carried;
    for (const Row &row : before.mp3s.rows)
        if (flag < 0 || plainFlag(row[flag]) == 0)
            carried << row;
    check(after.mp3s.rows.size() == carried.size());
    for (qsizetype r = 0; r < carried.size(); ++r) {
        for (const char *field : {"Title", "Artist", "Album", "Year", "Comment", "Genre", "Lyrics"}) {
            const int from = columnOf(before.mp3s, field);
            const int to = columnOf(after.mp3s, field);
            const Cell &now = after.mp3s.rows[r][to];
            check(now.type == SQLITE_TEXT);
            check(QString::fromUtf8(now.bytes) == (from < 0 ? QString() : plainText(carried[r][from])));
        }
    }
    return 0;
}
