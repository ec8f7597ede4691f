/*
 * Finds the folder in two registry reads, the second depending on the first: the name under "Last
 * Device" becomes part of the key that holds "Briefcase Path". The hint names both values for the
 * user.
 */
#include "listwright/briefcase.h"

#include "platform/registry.h"
#include "shell/file_types.h"

namespace {
const QString kServices = QStringLiteral("Software\\Microsoft\\Windows CE Services");
} // namespace

QString BriefcaseFolder()
{
    const QString device = GetRegStr(HKEY_CURRENT_USER, kServices, QStringLiteral("Last Device"));
    // Without a device name the partner key below would have an empty segment, so the search ends
    // here.
    if (device.isEmpty())
        return {};
    return GetRegStr(HKEY_CURRENT_USER,
                     kServices + QStringLiteral("\\Partners\\") + device + QStringLiteral("\\Services\\Synchronization"),
                     QStringLiteral("Briefcase Path"));
}

QString BriefcaseSettingHint()
{
    return QStringLiteral("No synchronization folder is set, so nothing is copied. To set one, give "
                          "HKEY_CURRENT_USER\\%1 a \"Last Device\" and that device's "
                          "Partners\\<device>\\Services\\Synchronization a \"Briefcase Path\" in %2.")
        .arg(kServices, platform::registry::filePath());
}
