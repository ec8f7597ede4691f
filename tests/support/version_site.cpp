/*
 * Prepares a catalogue and program files for a version check, stopping at the first database
 * error. The catalogue comes first and is pointed at the test site, and only then are the programs
 * written, each with a text version record embedded in filler bytes.
 */
#include "support/version_site.h"

#include <cstdio>

#include "platform/ado/connection.h"
#include "support/catalogue_fixture.h"
#include "support/temp_home.h"

namespace testing_support {

QByteArray stampedProgram(const char *fileVersion)
{
    QByteArray bytes(64, 'x');
    bytes += QByteArray("TUNEKIT-VERSION-") + "INFO:struc=1.0;file=" + fileVersion + ";product=" + fileVersion
             + ";flags=0;os=0;type=1;subtype=0;" + '\0';
    return bytes + QByteArray(64, '\0');
}

bool makeVersionSite(const TempHome &home, const QString &siteBase, const QStringList &programs)
{
    const QString file = freshCatalogue(home);
    if (file.isEmpty())
        return false;
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Error error = c.Open();
    // Without a WHERE clause each Validations row is changed. "site/" is joined directly, so
    // siteBase must end in a slash.
    if (!error)
        error = c.Execute(QStringLiteral("UPDATE Validations SET URL2Check = ?, VersionCheck = ?, DBCheck = ?, Version = ?"),
                          {siteBase + QStringLiteral("site/"), QStringLiteral("versions.txt"),
                           QStringLiteral("dbversions.txt"), QStringLiteral("1.6.26")});
    if (error) {
        std::fprintf(stderr, "makeVersionSite: %s\n", qPrintable(error.Description));
        return false;
    }
    for (const QString &program : programs)
        home.write(QStringLiteral("app/") + program, stampedProgram("1.6.0.31"));
    return true;
}

} // namespace testing_support
