#pragma once
// The files of one run: each is written under a temporary name beside its
// final one, and all are put in place together, only once every one of them
// is complete. Until then an earlier file of that name stays byte for byte;
// the temporary files of a run that does not get there are removed. Should
// one file fail to take its place, those placed before it are put back.
#include <QString>
#include <QStringList>
#include <vector>

class StagedFiles {
public:
    StagedFiles() = default;
    virtual ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // A new, empty temporary file beside `target` (hidden, in the same
    // folder); its path, or empty with the reason in `error`. What a killed
    // run left beside `target` an hour ago or more is removed first.
    virtual QString stage(const QString &target, QString &error);
    // stage() filled with a copy of `source`.
    bool stageCopy(const QString &source, const QString &target, QString &error);
    // Forces every staged file to the disk, then renames each over its target
    // in the order staged. False at the first failure, with the reason; the
    // earlier files are then as they were (where the file system keeps a
    // second name for a file, which the put-back relies on).
    bool commit(QString &error);
    // Removes every temporary file not yet in place.
    void discard();

    QStringList temporaryFiles() const;

private:
    struct Earlier {
        bool existed = false;
        QString copy; // its second name, when it has one
    };
    void putBack(size_t placed, const std::vector<Earlier> &backups);

    struct Entry {
        QString temporary;
        QString target;
        bool placed = false;
    };
    std::vector<Entry> entries_;
};
