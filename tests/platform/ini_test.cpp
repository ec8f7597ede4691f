/*
 * Checks ini reading and writing, the settings store built on the same file rules, and text
 * decoding, by acting on real files in a temporary home and comparing the values read back or the
 * whole file byte for byte. A TempHome comes first in each test that touches files, since paths
 * are taken from it and the settings path lies under its config folder. Reads are lenient about
 * case, padding and encoding, while writes must leave unrelated lines, line ends and non-text
 * files alone. The last concern is locking: two child processes save at once, and one is killed
 * while it holds the lock.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include "platform/ini.h"
#include "platform/locked_file.h"
#include "platform/settings.h"
#include "platform/textcodec.h"
#include "support/child_process.h"
#include "support/printers.h"
#include "support/temp_home.h"

using namespace platform;
using testing_support::TempHome;

namespace {

// Opens without text mode, so "\r\n" comes back unchanged and line ends can be compared. A file
// that cannot be opened gives an empty array, the same as an empty file, so existence has to be
// checked separately.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each line serves a reading rule: padding around names and values, matched and mismatched quotes,
// a second "=" in a value, and a key and a section repeated in another case. Write checks compare
// against these exact lines and their order, so an edit here must be carried into them.
const char kSample[] =
    "; a comment\r\n"
    "[General]\r\n"
    "  Name =  Tunedeck  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"x'\r\n"
    "Empty=\r\n"
    "name=second spelling loses\r\n"
    "Equals=a=b\r\n"
    "\r\n"
    "[general]\r\n"
    "Late=from the second section\r\n"
    "[ Spaced ]\r\n"
    "Key=v\r\n";

} // namespace

TEST(Ini, ReadsWithPrivateProfileRules)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("a.ini"), kSample);
    // Here nullopt means the key is not found, while an empty QString means it is found with
    // nothing after the "=".
    struct Case { const char *section, *key; std::optional<QString> expected; };
    const Case cases[] = {
        {"General", "Name", QStringLiteral("Tunedeck")},
        {"GENERAL", "NAME", QStringLiteral("Tunedeck")},         // case-insensitive, first key wins
        {"General", "Quoted", QStringLiteral("  padded  ")},       // quotes stripped, inside kept
        {"General", "Single", QStringLiteral("x")},
        {"General", "Mismatched", QStringLiteral("\"x'")},
        {"General", "Empty", QString()},                          // empty value is not missing
        {"General", "Equals", QStringLiteral("a=b")},
        {"General", "Late", std::nullopt},                         // the first section wins
        {"Spaced", "Key", QStringLiteral("v")},
        {"General", "Missing", std::nullopt},
        {"Nowhere", "Name", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        const auto got = ini::read(file, QString::fromLatin1(c.section), QString::fromLatin1(c.key));
        // Presence is compared first and ends the test on a mismatch, so neither optional is
        // dereferenced while empty below.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
    // Dereferencing without a check relies on the loop above having already proved that this key
    // is present.
    EXPECT_TRUE(ini::read(file, QStringLiteral("General"), QStringLiteral("Empty"))->isEmpty());
    EXPECT_EQ(ini::value(file, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("def")),
              QStringLiteral("def"));
    // The listing keeps both spellings in file order, although a lookup by either name reaches
    // only the first section. Padding inside the brackets is dropped, so "[ Spaced ]" is listed as
    // "Spaced".
    EXPECT_EQ(ini::sections(file), (QStringList{QStringLiteral("General"), QStringLiteral("general"),
                                                QStringLiteral("Spaced")}));
    // "general" matches "[General]" before it reaches "[general]", so the first key is Name; from
    // the second section it would be Late.
    EXPECT_EQ(ini::keys(file, QStringLiteral("general")).first(), QStringLiteral("Name"));
}

// An absent file reads like an empty one: no value and no sections, rather than an error the
// caller must handle.
TEST(Ini, MissingFileGivesDefaults)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("none.ini"));
    EXPECT_FALSE(ini::read(file, QStringLiteral("a"), QStringLiteral("b")).has_value());
    EXPECT_TRUE(ini::sections(file).isEmpty());
}

TEST(Ini, WriteKeepsTheRestOfTheFile)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("w.ini"), kSample);
    // The match ignores case but the line is rewritten with the caller's spelling, so "  Name =
    // Tunedeck  " becomes "NAME=New" in the same place.
    ASSERT_TRUE(ini::write(file, QStringLiteral("general"), QStringLiteral("NAME"), QStringLiteral("New")));
    // A new key goes after the section's last filled line and before the blank one, so it stays
    // visibly inside its section.
    ASSERT_TRUE(ini::write(file, QStringLiteral("General"), QStringLiteral("Added"), QStringLiteral("1")));
    // No section has this name, so a header and key are added at the end of the file, with the
    // "\r\n" line ends used in the rest.
    ASSERT_TRUE(ini::write(file, QStringLiteral("Fresh"), QStringLiteral("K"), QStringLiteral("v")));
    const QByteArray after = readAll(file);
    EXPECT_TRUE(after.startsWith("; a comment\r\n[General]\r\nNAME=New\r\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("Equals=a=b\r\nAdded=1\r\n\r\n[general]")) << after.toStdString();
    EXPECT_TRUE(after.endsWith("[Fresh]\r\nK=v\r\n")) << after.toStdString();
    // The later "name=second spelling loses" line is still there. Had the write changed that one
    // instead of the first, this read would not give "New".
    EXPECT_EQ(ini::value(file, QStringLiteral("General"), QStringLiteral("Name")), QStringLiteral("New"));
    EXPECT_EQ(ini::value(file, QStringLiteral("Spaced"), QStringLiteral("Key")), QStringLiteral("v"));

    ASSERT_TRUE(ini::removeKey(file, QStringLiteral("General"), QStringLiteral("Added")));
    EXPECT_FALSE(ini::read(file, QStringLiteral("General"), QStringLiteral("Added")).has_value());
    ASSERT_TRUE(ini::removeSection(file, QStringLiteral("Spaced")));
    EXPECT_FALSE(ini::read(file, QStringLiteral("Spaced"), QStringLiteral("Key")).has_value());
    // "[Fresh]" comes directly after the removed "[Spaced]", so this shows that the removal stops
    // at the next header.
    EXPECT_EQ(ini::value(file, QStringLiteral("Fresh"), QStringLiteral("K")), QStringLiteral("v"));
}

// A missing file is created by the write, but only in a folder that already exists.
TEST(Ini, NewFileAndFolderAreCreated)
{
    TempHome home;
    const QString file = home.path() + QStringLiteral("/deep/new.ini");
    EXPECT_FALSE(ini::write(file, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")))
        << "a missing folder is a failure, not created on the side";
    const QString ok = home.file(QStringLiteral("new.ini"));
    ASSERT_TRUE(ini::write(ok, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    // With no existing line ends to follow, a new file gets plain "\n".
    EXPECT_EQ(readAll(ok), QByteArray("[S]\nK=v\n"));
}

// The bytes E9 and 80 do not form valid UTF-8 here, so the file is read as Windows-1252, giving é
// and €. A write then converts the whole file and not just the new line: E9 becomes C3 A9, and 80
// becomes E2 82 AC.
TEST(Ini, ReadsWindows1252AndWritesUtf8)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("lang.ini"), "[T]\nK=Caf\xe9 \x80\n");
    EXPECT_EQ(ini::value(file, QStringLiteral("T"), QStringLiteral("K")),
              QStringLiteral("Caf\u00e9 \u20ac"));
    ASSERT_TRUE(ini::write(file, QStringLiteral("T"), QStringLiteral("J"), QStringLiteral("\u00fc")));
    EXPECT_EQ(readAll(file), QByteArray("[T]\nK=Caf\xc3\xa9 \xe2\x82\xac\nJ=\xc3\xbc\n"));
}

// The file is replaced between two reads without going through the ini functions, so a value
// remembered from the first read would show up here as "one".
TEST(Ini, SeesChangesMadeByAnotherWriter)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("c.ini"), "[S]\nK=one\n");
    EXPECT_EQ(ini::value(file, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("one"));
    home.write(QStringLiteral("c.ini"), "[S]\nK=second\n");
    EXPECT_EQ(ini::value(file, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("second"));
}

// A plain ini read trims padding and strips a matching pair of quotes, so these values would
// change unless the settings layer protects them. The empty string must also come back as empty
// and not as the default, because the key exists.
TEST(Settings, GivesBackExactlyWhatWasSaved)
{
    TempHome home;
    const QString values[] = {QStringLiteral("plain"), QStringLiteral("  padded "),
                              QStringLiteral("\"quoted\""), QStringLiteral("'single'"),
                              QString(), QStringLiteral("C:\\Music\\")};
    // Every value is saved under the same key, so each round also replaces what the previous one
    // stored.
    for (const QString &v : values) {
        ASSERT_TRUE(settings::save(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                                   QStringLiteral("Value"), v));
        EXPECT_EQ(settings::get(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                                QStringLiteral("Value"), QStringLiteral("default")),
                  v);
    }
    EXPECT_TRUE(settings::filePath(QStringLiteral("Tunedeck")).startsWith(home.configHome() + QStringLiteral("/tunekit/")));
    EXPECT_EQ(settings::get(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                            QStringLiteral("Other"), QStringLiteral("default")),
              QStringLiteral("default"));
    ASSERT_TRUE(settings::remove(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"), QStringLiteral("Value")));
    // A different default from the one used above shows that the answer comes from this call and
    // not from a value left behind.
    EXPECT_EQ(settings::get(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                            QStringLiteral("Value"), QStringLiteral("gone")),
              QStringLiteral("gone"));
}

TEST(TextCodec, DecodesUtf8OrWindows1252)
{
    struct Case { QByteArray bytes; QString text; };
    // The BOM literal is split because "b" is a hex digit and would otherwise be taken into the
    // \xbf escape. In the last case 81 has no character assigned in Windows-1252 and decodes to
    // the control character U+0081 instead of failing.
    const Case cases[] = {
        {"plain", QStringLiteral("plain")},
        {"\xef\xbb\xbf" "bom", QStringLiteral("bom")},
        {"\xc3\xa9t\xc3\xa9", QStringLiteral("\u00e9t\u00e9")},
        {"\xe9t\xe9", QStringLiteral("\u00e9t\u00e9")},
        {"\x93quoted\x94 \x81", QStringLiteral("\u201cquoted\u201d \u0081")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeTextFile(c.bytes), c.text);
    // The euro sign and é have bytes of their own in Windows-1252; the Chinese character has none
    // and becomes "?".
    EXPECT_EQ(toWindows1252(QStringLiteral("\u20ac\u00e9\u4e2d")), QByteArray("\x80\xe9?"));
    // Œ and the long dash sit in the range 80 to 9F, where Windows-1252 differs from Latin-1, so a
    // Latin-1 conversion would lose them.
    EXPECT_EQ(fromWindows1252(toWindows1252(QStringLiteral("\u0152uvre \u2014 ok"))),
              QStringLiteral("\u0152uvre \u2014 ok"));
}

// Two programs saving at once: each save changes the file as the other left
// it, so every key of both is there, and every save says it succeeded.
TEST(Settings, ProgramsSavingAtOnceLoseNoKey)
{
    TempHome home;
    constexpr int kKeysEach = 500;
    const QString program = QStringLiteral("Tunedeck");
    auto saver = [&](const char *prefix) {
        // The inner lambda copies its captures because prefix is a parameter of saver and is gone
        // once saver returns.
        return std::make_unique<testing_support::ChildProcess>([=](const std::function<void()> &ready) {
            ready();
            // Failures are counted in the child and handed over through its exit code, which the
            // parent reads with wait().
            int failed = 0;
            for (int i = 0; i < kKeysEach; ++i) {
                const QString key = QString::fromLatin1(prefix) + QString::number(i);
                failed += settings::save(program, QStringLiteral("Preferences"), key, key + QStringLiteral(" value"))
                              ? 0
                              : 1;
            }
            return failed == 0 ? 0 : 1;
        });
    };
    auto first = saver("First ");
    auto second = saver("Second ");
    ASSERT_TRUE(first->waitReady(30000));
    ASSERT_TRUE(second->waitReady(30000));
    EXPECT_EQ(first->wait(240000), 0) << "every save of the first program succeeded";
    EXPECT_EQ(second->wait(240000), 0) << "every save of the second program succeeded";

    const QStringList keys = settings::keys(program, QStringLiteral("Preferences"));
    // If one program wrote back a copy read before the other's save, that save would vanish and
    // the count would fall below 1000.
    EXPECT_EQ(keys.size(), 2 * kKeysEach);
    for (const char *prefix : {"First ", "Second "}) {
        // The count covers all keys; values are sampled at every seventh, from 0 to 497, which
        // makes 72 for each program.
        for (int i = 0; i < kKeysEach; i += 7) {
            const QString key = QString::fromLatin1(prefix) + QString::number(i);
            EXPECT_EQ(settings::get(program, QStringLiteral("Preferences"), key), key + QStringLiteral(" value"));
        }
    }
    EXPECT_FALSE(QFile::exists(settings::filePath(program) + QStringLiteral(".lock"))) << "the lock is let go";
}

// A line break in a section, key or value would start a line of its own (a
// section, another key), and a name the file cannot hold would read back as
// another: such a write is refused and the file stays as it was.
TEST(Ini, LineBreaksAndNamesTheFileCannotHoldAreRefused)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("breaks.ini"), "[S]\r\nK=v\r\n");
    const struct {
        const char *section, *key, *value;
    } cases[] = {
        {"S", "K", "one\r\n[Injected]\r\nX=1"},
        {"S", "K", "line\nbreak"},
        {"S", "K", "carriage\rreturn"},
        {"S", "Two\nLines", "v"},
        {"S\r\n[T]", "K", "v"},
        {"S", "K\r", "v"},
        {"S]x", "K", "v"},   // would be section "S"
        {"S", "K=x", "v"},   // would be key "K"
        {"S", "[K", "v"},    // would be a section header
        {"S", ";K", "v"},    // would be a comment
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + c.value);
        EXPECT_FALSE(ini::write(file, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                QString::fromLatin1(c.value)));
        // Compared after every case, so a refusal that had already changed part of the file is
        // caught at the case that caused it.
        EXPECT_EQ(readAll(file), QByteArray("[S]\r\nK=v\r\n"));
    }
    EXPECT_FALSE(settings::save(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"), QStringLiteral("Folder"),
                                QStringLiteral("C:\\Music\r\n[Preferences]")));
    // No earlier save ran in this home, so a refused save must not leave even an empty settings
    // file behind.
    EXPECT_FALSE(QFile::exists(settings::filePath(QStringLiteral("Tunedeck"))));
    // The NUL is appended as a QChar because the table above holds C strings, which would end at
    // it.
    EXPECT_FALSE(ini::write(file, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("nul") + QChar(u'\0')));
    EXPECT_EQ(readAll(file), QByteArray("[S]\r\nK=v\r\n"));
    EXPECT_TRUE(ini::write(file, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("tab\tis fine")));
    // Only a "]" would close the header early, so a leading "[" in a section name is accepted. In
    // a value, "=", brackets and ";" are plain text, since the line splits at its first "=".
    EXPECT_TRUE(ini::write(file, QStringLiteral("[S"), QStringLiteral("K"), QStringLiteral("a = [b]; c")));
    EXPECT_EQ(ini::value(file, QStringLiteral("[S"), QStringLiteral("k")), QStringLiteral("a = [b]; c"));
}

// A file keeps its encoding through a write: UTF-16 with its mark as Windows
// editors save it, UTF-8 with or without a mark. Bytes that are no text file
// are read as well as they can be, and never written.
TEST(Ini, WritesKeepTheFilesEncodingAndNeverTouchOtherFiles)
{
    TempHome home;
    // The Chinese character cannot be held in Windows-1252, so a fallback to that encoding would
    // show in the value read back.
    const QString text = QStringLiteral("[Menus]\r\nFile=Fichier \u00e9\u4e2d\r\n");
    const struct {
        const char *name;
        QByteArray bytes;
        TextFileEncoding encoding;
    } cases[] = {
        {"utf16le.wlg", encodeTextFile(text, TextFileEncoding::Utf16LE), TextFileEncoding::Utf16LE},
        {"utf16be.wlg", encodeTextFile(text, TextFileEncoding::Utf16BE), TextFileEncoding::Utf16BE},
        {"utf8bom.wlg", encodeTextFile(text, TextFileEncoding::Utf8WithBom), TextFileEncoding::Utf8WithBom},
        {"utf8.wlg", text.toUtf8(), TextFileEncoding::Utf8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the leading bytes against literals, because the input and the expected output
        // both come from encodeTextFile and a wrong mark would otherwise agree with itself.
        ASSERT_TRUE(c.bytes.startsWith(c.encoding == TextFileEncoding::Utf16LE   ? QByteArray("\xFF\xFE")
                                       : c.encoding == TextFileEncoding::Utf16BE ? QByteArray("\xFE\xFF")
                                       : c.encoding == TextFileEncoding::Utf8WithBom ? QByteArray("\xEF\xBB\xBF")
                                                                                     : QByteArray("[")));
        const QString file = home.write(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(ini::value(file, QStringLiteral("menus"), QStringLiteral("file")),
                  QStringLiteral("Fichier \u00e9\u4e2d"));
        ASSERT_TRUE(ini::write(file, QStringLiteral("Menus"), QStringLiteral("Tools"), QStringLiteral("Outils \u00fc")));
        const QByteArray after = readAll(file);
        // The whole file is compared, so the mark must appear once, at the start, and the added
        // line must use the file's encoding and its "\r\n".
        EXPECT_EQ(after, encodeTextFile(text + QStringLiteral("Tools=Outils \u00fc\r\n"), c.encoding));
        EXPECT_EQ(decodeTextFileAs(after).encoding, c.encoding);
        EXPECT_EQ(ini::value(file, QStringLiteral("Menus"), QStringLiteral("Tools")), QStringLiteral("Outils \u00fc"));
    }

    // A program, an image, UTF-16 without its mark: never written as ini
    // text, even where a section and key can be read from them.
    const QByteArray binaries[] = {
        QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0\0\n[S]\nK=v\n", 21),
        QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\n[S]\nK=v\n", 25),
        QByteArray("[\0S\0]\0\n\0K\0=\0v\0\n\0", 16),
    };
    // The samples are built with explicit lengths because they contain NUL bytes. The results of
    // both removals are left unchecked here; the byte comparison decides.
    for (const QByteArray &bytes : binaries) {
        const QString file = home.write(QStringLiteral("other.bin"), bytes);
        EXPECT_FALSE(ini::write(file, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("x")));
        ini::removeKey(file, QStringLiteral("S"), QStringLiteral("K"));
        ini::removeSection(file, QStringLiteral("S"));
        EXPECT_EQ(readAll(file), bytes);
    }
    const QString image = home.write(QStringLiteral("image.bin"), binaries[1]);
    EXPECT_EQ(ini::value(image, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("v"));
    // The read above found this key, so the false result is a refusal to change the file and not a
    // key that was missing.
    EXPECT_FALSE(ini::removeKey(image, QStringLiteral("S"), QStringLiteral("K")));
}

// A program that dies while it changes a file leaves its lock behind; the
// next change takes it over rather than failing for good.
TEST(Ini, ALockLeftByAKilledProgramIsTakenOver)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("locked.ini"), "[S]\nK=v\n");
    // ready() is called inside the change callback, so waitReady() returns only once the child
    // holds the lock. The sleep outlasts the 30 second wait, which keeps the lock held until the
    // kill.
    testing_support::ChildProcess holder([&](const std::function<void()> &ready) {
        platform::changeLockedFile(file, file + QStringLiteral(".lock"),
                                   [&](const std::optional<QByteArray> &, QByteArray &) {
                                       ready();
                                       QThread::sleep(60);
                                       return platform::FileChange::Unchanged;
                                   });
        return 0;
    });
    ASSERT_TRUE(holder.waitReady(30000));
    ASSERT_TRUE(QFile::exists(file + QStringLiteral(".lock")));
    holder.kill();
    // Waiting for the child to end matters before the next write: until then the lock could still
    // belong to a running process. A killed child reports -1.
    ASSERT_EQ(holder.wait(30000), -1);
    EXPECT_TRUE(ini::write(file, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("after")));
    EXPECT_EQ(ini::value(file, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("after"));
    // The writer that took the lock over must also release it, or the next change would meet a
    // leftover lock again.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".lock")));
}
