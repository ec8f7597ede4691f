/*
 * Turns what the platform layer reports about the system, the browser, drives and program files
 * into display texts. Drive queries first resolve a path to its mount and then ask about that
 * mount. GetVersionInfo reads a file's stamp once and hands its numbers to the small decoders at
 * the top. A missing answer becomes a fallback text or an empty one, so callers have no error to
 * handle.
 */
#include "shell/sysinfo.h"

#include <QStringList>

#include "platform/drives.h"
#include "platform/sysinfo.h"
#include "platform/version_stamp.h"

namespace {

const QString kNotAvailable = QStringLiteral("N/A");

// Joins the chosen words with dots in the order of `which`: {0, 1, 3} of 4, 2, 0, 17 gives
// "4.2.17". The indexes are not checked and must be below N.
template <size_t N>
QString joinWords(const std::array<quint16, N> &words, std::initializer_list<size_t> which)
{
    QStringList parts;
    for (size_t i : which)
        parts << QString::number(words[i]);
    return parts.join(u'.');
}

// The position of a name is the bit it stands for, and its trailing blank separates it from the
// next: flags of 5 (bits 0 and 2) give "Debug Patched ". Bits from 6 up are ignored.
QString flagsText(quint32 flags)
{
    static const char *const names[] = {"Debug ", "PreRel ", "Patched ", "Private ", "Info ", "Special "};
    QString out;
    for (int bit = 0; bit < 6; ++bit)
        if (flags & (1u << bit))
            out += QLatin1String(names[bit]);
    return out;
}

QString osText(quint32 os)
{
    // The whole value must match; a known half combined with another one gives "Unknown".
    switch (os) {
    case 0x10001: return QStringLiteral("DOS-Win16");
    case 0x10004: return QStringLiteral("DOS-Win32");
    case 0x20002: return QStringLiteral("OS/2-16 PM-16");
    case 0x30003: return QStringLiteral("OS/2-16 PM-32");
    case 0x40004: return QStringLiteral("NT-Win32");
    default: return QStringLiteral("Unknown");
    }
}

QString typeText(quint32 type)
{
    switch (type) {
    case 1: return QStringLiteral("App");
    case 2: return QStringLiteral("DLL");
    case 3: return QStringLiteral("Driver");
    case 4: return QStringLiteral("Font");
    case 5: return QStringLiteral("VxD");
    case 7: return QStringLiteral("Lib");
    default: return QStringLiteral("Unknown");
    }
}

QString subTypeText(quint32 type, quint32 subtype)
{
    static const char *const names[] = {"Unknown",     "Printer drv", "Keyboard drv", "Language drv",
                                        "Display drv", "Mouse drv",   "Network drv",  "System drv",
                                        "Installable", "Sound drv",   "Comm drv"};
    // Subtypes are named for drivers (type 3) alone, and the size check guards the array access
    // below. Subtype 0 reads "Unknown", while 11 and above give the empty text.
    if (type != 3 || subtype >= std::size(names))
        return {};
    return QLatin1String(names[subtype]);
}

} // namespace

QString WindowsVersionName()
{
    const QString name = platform::osName();
    return name.isEmpty() ? kNotAvailable : name;
}

QString IEVersion(int &major, int &minor, int &build)
{
    // Zeroed before the query so that the early return leaves no old numbers with the caller.
    major = minor = build = 0;
    const auto browser = platform::defaultBrowserVersion();
    if (!browser)
        return kNotAvailable;
    major = browser->major;
    minor = browser->minor;
    build = browser->build;
    return QStringLiteral("%1 %2.%3.%4").arg(browser->name).arg(major).arg(minor).arg(build);
}

QString DriveTypeName(const QString &path)
{
    const auto mount = platform::drives::mountOf(path);
    return mount ? DriveTypeName(platform::drives::typeOf(*mount)) : QString();
}

QString DriveTypeName(platform::drives::DriveType type)
{
    using platform::drives::DriveType;
    // Without a default case the compiler can warn when a new drive type is not handled here.
    switch (type) {
    case DriveType::Removable: return QStringLiteral("Removable");
    case DriveType::Fixed: return QStringLiteral("Fixed");
    case DriveType::Remote: return QStringLiteral("Remote Disk");
    case DriveType::CdRom: return QStringLiteral("CD-ROM");
    case DriveType::RamDisk: return QStringLiteral("RAM Disk");
    case DriveType::Unknown: break;
    }
    return {};
}

QString VolumeSerial(const QString &path, QString &label)
{
    label.clear();
    quint32 serial = 0;
    if (const auto mount = platform::drives::mountOf(path)) {
        serial = platform::drives::serialOf(*mount);
        label = platform::drives::labelOf(*mount);
    }
    // Padding to eight digits is what makes the split after four correct: 0x1A2B3C becomes
    // "001A2B3C" and then "001A-2B3C".
    const QString hex = QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
    return hex.left(4) + QLatin1Char('-') + hex.mid(4);
}

VersionInfoRecord GetVersionInfo(const QString &folder, const QString &file)
{
    VersionInfoRecord r;
    r.FullName = folder.endsWith(u'/') ? folder + file : folder + QLatin1Char('/') + file;
    const auto stamp = platform::readVersionStamp(r.FullName);
    // Without a stamp the record still carries the full name; the fields other than FileVersion
    // stay empty.
    if (!stamp) {
        r.FileVersion = QStringLiteral("?.?.?");
        return r;
    }
    r.StrucVersion = joinWords(stamp->struc, {0, 1});
    // The third word is left out here, while the product version shows all four.
    r.FileVersion = joinWords(stamp->file, {0, 1, 3});
    r.ProductVersion = joinWords(stamp->product, {0, 1, 2, 3});
    r.FileFlags = flagsText(stamp->flags);
    r.FileOS = osText(stamp->os);
    r.FileType = typeText(stamp->type);
    r.FileSubType = subTypeText(stamp->type, stamp->subtype);
    return r;
}
