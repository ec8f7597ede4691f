/*
 * Builds the folders, settings and MP3 files that the Shuttlebox tests start from, and reads
 * folders and files back for their checks. SetUp must run before put() is used with source or
 * target, because it names and creates both. Those paths end in "/", which put() relies on when it
 * joins folder and name.
 */
#include "shuttle_fixture.h"

#include "platform/player/player_folder.h"
#include "platform/registry.h"
#include "platform/settings.h"

namespace shuttle_testing {

using namespace testing_support;

QByteArray mp3(const QString &artist, const QString &title, int seconds, const std::optional<ID3v1Fields> &v1)
{
    QByteArray bytes;
    // With both texts empty, no ID3v2 tag is written at all.
    if (!artist.isEmpty() || !title.isEmpty())
        bytes += ID3v2TagBuilder(3).text("TPE1", artist).text("TIT2", title).bytes();
    // 417-byte frames at 128 kbit/s: 16,000 bytes a second.
    bytes += mpegFrames(mpegHeader(), 417, seconds * 16000 / 417 + 1);
    if (v1)
        bytes += id3v1Block(*v1);
    return bytes;
}

QByteArray songBytes(const QString &name)
{
    // The name goes into the bytes, so files with different names differ in content.
    return mpegFrames(mpegHeader(), 417, 3) + name.toUtf8() + audioBytes(3000, quint32(qHash(name)));
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList namesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

void ShuttleTest::SetUp()
{
    source = home.path() + QStringLiteral("/incoming/");
    target = home.path() + QStringLiteral("/music/");
    ASSERT_TRUE(QDir().mkpath(source));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(platform::registry::setValue(platform::registry::Hive::ClassesRoot,
                                             QString::fromUtf16(platform::player::kPlayCommandKey), {},
                                             u'"' + playerFolder() + QStringLiteral("audacious\" \"%1\"")));
    setMP3Directory(target);
}

QString ShuttleTest::put(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    // Empty bytes mean "use the default song", so put() cannot create an empty file.
    f.write(bytes.isEmpty() ? songBytes(name) : bytes);
    return path;
}

void ShuttleTest::setMP3Directory(const QString &folder)
{
    ASSERT_TRUE(platform::settings::save(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                                         QStringLiteral("MP3 Directory"), folder));
}

} // namespace shuttle_testing
