#pragma once
// Catalogues out of this program's reach, whoever runs the test (root
// included): one another program holds locked, one the file system refuses
// to change.
#include <QString>

struct sqlite3;

namespace testing_support {

// Another program holding the catalogue: a connection of its own that takes
// the file's exclusive lock and keeps it until the object ends (it writes
// nothing, so the file stays as it was).
class CatalogueLock {
public:
    explicit CatalogueLock(const QString &path);
    ~CatalogueLock();
    CatalogueLock(const CatalogueLock &) = delete;
    CatalogueLock &operator=(const CatalogueLock &) = delete;
    bool held() const { return held_; }

private:
    sqlite3 *db_ = nullptr;
    bool held_ = false;
};

// A file no one may change while the object lives (the file system's
// immutable flag, which binds root too); made() is false where the file
// system or the test's rights have no such flag.
class ImmutableFile {
public:
    explicit ImmutableFile(QString path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;
    bool made() const { return made_; }

private:
    QString path_;
    bool made_ = false;
};

} // namespace testing_support
