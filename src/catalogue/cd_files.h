#pragma once
// Files of catalogued discs found again. The catalogue keeps a file's path as
// it was when its disc was scanned, and the disc's volume label; inserted
// again, the disc may be mounted elsewhere (another drive, a folder named
// after its label). A path that does not exist has no drive, so the kind of
// drive a label was last seen in is remembered for the run, for the message
// that asks the user to insert the disc.
#include <QHash>
#include <QString>
#include <optional>

class ADOclass;

// The volume label of the disc the catalogue row of `path` (compared
// exactly) lies on; nothing when the file has no row, or its row names no
// disc with a label.
std::optional<QString> CatalogueDiscLabel(ADOclass &ADO, const QString &path);

class DiscFiles {
public:
    // Where the file catalogued as `storedPath` is now, on a mount carrying
    // `label`: the stored path's part after its folder named like the label,
    // else the longest tail of the stored path that is a file on that mount.
    // Nothing when no mount carries the label or none holds the file.
    std::optional<QString> find(const QString &label, const QString &storedPath);
    // `path` is there: the kind of its volume is remembered under its label.
    void noteCarrier(const QString &path);
    // The kind of drive ("CD-ROM", "Removable") that last carried `label`
    // while this object looked; empty when it never saw it.
    QString lastDriveType(const QString &label) const { return types_.value(label); }

private:
    QHash<QString, QString> types_;
};
