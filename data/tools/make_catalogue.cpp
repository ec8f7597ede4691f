// make_catalogue SCHEMA.sql OUTPUT: a new catalogue database from the schema,
// in the WAL journal the programs share it with. The file is made beside
// OUTPUT and renamed over it when complete.
#include <QFile>
#include <cstdio>
#include <sqlite3.h>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_catalogue SCHEMA.sql OUTPUT\n");
        return 2;
    }
    QFile schemaFile(QFile::decodeName(argv[1]));
    if (!schemaFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_catalogue: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray schema = schemaFile.readAll();
    const QString output = QFile::decodeName(argv[2]);
    const QString work = output + QStringLiteral(".new");
    QFile::remove(work);

    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(work).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char *message = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, ("BEGIN;" + schema + "\nCOMMIT;").constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "make_catalogue: %s\n", message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    if (sqlite3_close(db) != SQLITE_OK)
        rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) {
        QFile::remove(work);
        return 1;
    }
    if (std::rename(QFile::encodeName(work).constData(), argv[2]) != 0) {
        std::fprintf(stderr, "make_catalogue: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
