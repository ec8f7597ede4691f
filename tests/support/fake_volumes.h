#pragma once
// Volumes as a test says they are, for the catalogue rows and the scan: by
// folder prefix (the longest that fits), any other path on a fixed disk
// without a label. Counts what it is asked and keeps the paths whose drive
// type was asked.
#include <QMap>
#include <QStringList>

#include "tags/catalogue_row.h"

namespace testing_support {

class FakeVolumes final : public VolumeInfo {
public:
    struct Volume {
        QString type;
        QString label;
    };
    QMap<QString, Volume> byPrefix;
    int asked = 0;
    QStringList typeAskedFor;

    QString driveType(const QString &path) override
    {
        typeAskedFor << path;
        return find(path).type;
    }
    QString volumeLabel(const QString &path) override { return find(path).label; }

private:
    Volume find(const QString &path)
    {
        ++asked;
        Volume found{QStringLiteral("Fixed"), {}};
        qsizetype longest = -1;
        for (auto it = byPrefix.cbegin(); it != byPrefix.cend(); ++it) {
            if (path.startsWith(it.key()) && it.key().size() > longest) {
                found = it.value();
                longest = it.key().size();
            }
        }
        return found;
    }
};

} // namespace testing_support
