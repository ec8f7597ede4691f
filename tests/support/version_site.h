#pragma once
// The version check's web site on this machine: a fresh catalogue whose
// Validations row points at a loopback server (program list
// "site/versions.txt", database list "site/dbversions.txt", catalogue version
// 1.6.26), and the suite's programs in the program folder, each carrying
// version 1.6.31.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testing_support {

class TempHome;

// The lists the site serves when nothing is newer.
inline const QByteArray kCurrentDatabaseList = "1.6.11:July 4th, 2000\r\n1.6.26:March 9th, 2004\r\n";
inline const QByteArray kCurrentProgramList = "Tunedeck 1.6.31\r\nListwright 1.6.31\r\nShuttlebox 1.6.31\r\n"
                                              "Upgrade 1.6.31\r\nBrowser 1.6.31\r\nReportscope 1.6.31\r\n";

// A program file that carries `fileVersion` ("1.6.0.31") as the build stamps it.
QByteArray stampedProgram(const char *fileVersion);

// Makes the catalogue and the programs; `siteBase` is the server's base
// address ("http://127.0.0.1:PORT/"). False (and a message on stderr) when
// that failed.
bool makeVersionSite(const TempHome &home, const QString &siteBase, const QStringList &programs);

} // namespace testing_support
