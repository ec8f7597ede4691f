/*
 * Supplies the text a database object connects with, taken from an ini file in the program folder
 * and remembered after the first successful read.
 */
#include "listwright/ini_connection.h"

#include <memory>

#include "listwright/listwright_settings.h"
#include "platform/files.h"
#include "shell/paths.h"

namespace {
const QString kSection = QStringLiteral("Sistema");
} // namespace

QString ListwrightIniFile()
{
    return AppFolder() + u'/' + listwright::kProgram + QStringLiteral(".ini");
}

ADOclass::ConnectionTextProvider IniConnectionText(const QString &iniFile)
{
    // Held through a pointer because the lambda's own captures are const; copies of the lambda
    // then share one remembered text too.
    auto cached = std::make_shared<QString>();
    return [iniFile, cached](ADOclass &ADO) -> QString {
        if (!cached->isEmpty())
            return *cached;
        if (!platform::fileFound(iniFile))
            return {};
        const QString text = ADO.GetIniStr(iniFile, kSection, QStringLiteral("ConnectionString"), {}).toString();
        if (text.isEmpty())
            return {};
        if (ADO.DataBaseName().isEmpty())
            ADO.setDataBaseName(ADO.GetIniStr(iniFile, kSection, QStringLiteral("DatabaseName"), {}).toString());
        *cached = text;
        return text;
    };
}
