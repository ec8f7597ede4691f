/*
 * Points a database object at the MP3s table beside the program, with exactly one slash after the
 * folder.
 */
#include "db/adoclass.h"
#include "platform/appfolder.h"

void SetADOFields(ADOclass &ADO)
{
    QString folder = platform::appFolder();
    while (folder.endsWith(u'/'))
        folder.chop(1);
    ADO.Reset();
    ADO.setDirBase(folder + QLatin1Char('/'));
    ADO.setDataBaseName(QStringLiteral("MP3s"));
    ADO.setTableName(QStringLiteral("MP3s"));
    ADO.setTipoLectura(LecturaJet40);
}
