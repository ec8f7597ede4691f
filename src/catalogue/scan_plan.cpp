/*
 * Walks a folder tree with a stack of pending paths and turns each new folder's listing into one
 * ScanFolder. Names are filtered and sorted before they are stored or pushed, which fixes the
 * order of the whole plan. A folder is recognised by the identity its listing reports, not by its
 * path, so it has to be listed before it can be skipped.
 */
#include "catalogue/scan_plan.h"

#include <QSet>
#include <algorithm>

#include "platform/folder_listing.h"

namespace {

bool hidden(const QString &name)
{
    return name.startsWith(u'.');
}

// By name as the file lists showed them: letter case aside, then exactly, so
// the order is the same on every run.
void sortByName(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace

bool IsMP3FileName(const QString &name)
{
    // The length test refuses a name that is nothing but ".mp3".
    return name.size() > 4 && name.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
}

QString JoinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString ScannedFolderName(const QString &folder)
{
    // "/music//" becomes "/music", while "///" stops at "/" because the last character is never
    // cut.
    QString name = folder;
    while (name.size() > 1 && name.endsWith(u'/'))
        name.chop(1);
    return name;
}

ScanPlan PlanScan(const QString &root, const std::function<void()> &tick)
{
    ScanPlan plan;
    QSet<platform::FolderIdentity> visited;
    // Depth first without recursion: a deep tree cannot exhaust the stack.
    // Sub-folders go on in reverse, so the first by name comes off first.
    std::vector<QString> pending{ScannedFolderName(root)};
    while (!pending.empty()) {
        const QString folder = pending.back();
        pending.pop_back();
        platform::FolderListing listing = platform::listFolder(folder);
        if (!listing.ok) {
            // Both texts go in through one call, so a "%2" inside the folder's name is not taken
            // for a placeholder.
            plan.Failures.append(
                {folder, QStringLiteral("The folder '%1' could not be read: %2").arg(folder, listing.error)});
        } else if (!visited.contains(listing.identity)) {
            visited.insert(listing.identity);
            ScanFolder entry{folder, {}, listing.identity.device, {}};
            for (const QString &name : std::as_const(listing.files))
                if (!hidden(name) && IsMP3FileName(name))
                    entry.Files << name;
            sortByName(entry.Files);
            // These names are not filtered, so the set may hold some that are not in Files.
            for (const QString &name : std::as_const(listing.linkedFiles))
                entry.LinkedFiles.insert(name);
            plan.FileCount += entry.Files.size();
            plan.Folders.push_back(std::move(entry));
            QStringList folders;
            for (const QString &name : std::as_const(listing.folders))
                if (!hidden(name))
                    folders << name;
            sortByName(folders);
            for (auto it = folders.crbegin(); it != folders.crend(); ++it)
                pending.push_back(JoinPath(folder, *it));
        }
        // Failed and repeated folders count as steps too. Calling an empty std::function would
        // throw, hence the test.
        if (tick)
            tick();
    }
    return plan;
}
