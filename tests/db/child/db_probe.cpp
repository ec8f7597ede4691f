// db_probe OPERATION...: another program of the suite using the catalogue of
// $TUNEKIT_HOME through the database object, for tests that need a second
// process (a lock held by the test, a user without write permission). Prints
// one line per operation: its name, 1 or 0 for SQLSucceded, and the Reason
// with its control characters written as \r, \t and \n.
//   statement  a plain INSERT
//   saved      the saved query AddMP3
//   select     a plain SELECT
//   begin      BeginTrans (and CommitTrans when it succeeded)
#include <QCoreApplication>
#include <cstdio>

#include "db/adoclass.h"

namespace {

QString escaped(QString text)
{
    return text.replace(u'\r', QLatin1String("\\r")).replace(u'\t', QLatin1String("\\t")).replace(u'\n', QLatin1String("\\n"));
}

bool run(ADOclass &ADO, const QString &operation)
{
    if (operation == QLatin1String("statement")) {
        ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES (?, ?)"), SQLInsert,
                       {QStringLiteral("probe"), QStringLiteral("/probe.m3u")}, QStringLiteral("?"));
    } else if (operation == QLatin1String("saved")) {
        ADO.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert,
                       {QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("2001"), QString(),
                        QString(), QString(), QStringLiteral("/probe.mp3"), QStringLiteral("<NULL>"), 0},
                       QStringLiteral("?"));
    } else if (operation == QLatin1String("select")) {
        ADO.ExecuteSQL(QStringLiteral("SELECT count(*) FROM MP3s"), SQLSelect);
    } else if (operation == QLatin1String("begin")) {
        if (ADO.BeginTrans())
            ADO.CommitTrans();
    } else {
        return false;
    }
    std::printf("%s|%d|%s\n", qPrintable(operation), ADO.SQLSucceded ? 1 : 0, qPrintable(escaped(ADO.Reason)));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ADOclass ADO;
    SetADOFields(ADO);
    for (int i = 1; i < argc; ++i) {
        if (!run(ADO, QString::fromLocal8Bit(argv[i]))) {
            std::fprintf(stderr, "db_probe: unknown operation %s\n", argv[i]);
            return 2;
        }
    }
    return 0;
}
