#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <sys/stat.h>
#include <sys/time.h>

#include "platform/folder_listing.h"
#include "platform/read_only_file.h"
#include "support/temp_home.h"

using testing_support::TempHome;

namespace {

// Two days back: a read would write the access time of a file this old even
// on a disk that keeps it only loosely (relatime).
constexpr time_t kOldAccess = 2 * 24 * 3600;

bool setOldAccessTime(const QString &path, time_t *accessed)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        return false;
    const timeval times[2] = {{st.st_mtime - kOldAccess, 0}, {st.st_mtime, 0}};
    *accessed = st.st_mtime - kOldAccess;
    return ::utimes(native.constData(), times) == 0;
}

time_t accessTime(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_atime : -1;
}

// A scan reads every file and folder of a collection; its reads must not
// write each one's access time back.
TEST(QuietReads, ReadingAFileOrListingAFolderKeepsItsAccessTime)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("music/song.mp3"), QByteArray(4096, 'x'));
    const QString folder = home.file(QStringLiteral("music"));
    struct Case {
        const char *what;
        QString path;
        std::function<bool()> read;
    };
    const Case cases[] = {
        {"a file read", file,
         [&] {
             platform::ReadOnlyFile opened(file);
             return opened.isOpen() && opened.read(0, 1024).size() == 1024 && opened.read(4000, 96).size() == 96;
         }},
        {"a folder listed", folder, [&] { return platform::listFolder(folder).files.size() == 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        time_t before = 0;
        ASSERT_TRUE(setOldAccessTime(c.path, &before));
        ASSERT_TRUE(c.read());
        EXPECT_EQ(accessTime(c.path), before);
    }
}

} // namespace
