#pragma once
// The disks the upgrade creates in the new catalogue, one CDs row each.
#include <QHash>
#include <QString>

// One disk: the ID of its CDs row and its volume label.
struct cCD {
    qint32 ID = 0;
    QString Label;
};

// The disks created during one transfer, by label; labels that differ only in
// letter case are one disk, under the form met first.
class CDCollection {
public:
    const cCD *find(const QString &label) const;
    void add(const cCD &cd);
    void clear() { byLabel_.clear(); }
    qsizetype size() const { return byLabel_.size(); }

private:
    QHash<QString, cCD> byLabel_; // by the case-folded label
};
