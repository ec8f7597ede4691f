// Arbitrary bytes as a skin archive, listed and unpacked. Beyond crashes and
// sanitizer reports it traps on broken promises: a file written anywhere but
// directly in the target folder, a link or a name of its own choosing left
// there, more than the limits allow, anything kept of a refused archive.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>

#include "platform/unzip/cunzip.h"

#include "fuzz_support.h"

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir work;
    const QString archive = work.path() + QStringLiteral("/skin.wsz");
    const QString target = work.path() + QStringLiteral("/target");
    QDir(target).removeRecursively();
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    platform::cUnzip unzip;
    unzip.setZipFile(archive);
    unzip.Directory();
    check(unzip.FileCount() <= platform::kMaxArchiveEntries);
    for (qint32 i = 1; i <= unzip.FileCount(); ++i) {
        check(!unzip.FileName(i).isEmpty());
        check(!unzip.FileName(i).contains(u'/'));
        // Every other entry left out, so the include list is tried too.
        unzip.setFileSelected(i, i % 2 == 1);
    }
    unzip.setOverwriteExisting(true);
    unzip.setUnzipFolder(target);
    const bool ok = unzip.Unzip();

    const QFileInfoList written =
        QDir(target).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (unzip.LastStatus() == platform::UnzipStatus::Refused)
        check(written.isEmpty() && !ok);
    qint64 total = 0;
    for (const QFileInfo &f : written) {
        check(f.isFile() && !f.isSymLink());
        check(f.fileName() == f.fileName().toLower());
        check(f.size() <= platform::kMaxMemberBytes);
        total += f.size();
    }
    check(total <= platform::kMaxArchiveBytes);
    // Nothing beside the archive and the target folder.
    check(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size() <= 2);
    return 0;
}
