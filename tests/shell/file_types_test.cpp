/*
 * Tests a registry-like store of text values, the file type registration built on it, and the
 * opening of documents. Registering an extension has two results that are checked apart: keys
 * under HKEY_CLASSES_ROOT, and a desktop entry, joined by a MIME package when the desktop has no
 * type for the extension. Opening a document then leads back to the registered command, or to a
 * URL where none is registered. Tests that store something create a TempHome first, so that the
 * store and the desktop files are written inside it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/desktop_types.h"
#include "platform/ini.h"
#include "platform/shell.h"
#include "platform/sysinfo.h"
#include "shell/file_types.h"
#include "support/printers.h"
#include "support/recording_shell.h"
#include "support/temp_home.h"

using testing_support::TempHome;

namespace {

// A file that cannot be opened gives empty bytes, so a missing file shows up as a failed
// contains() check.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Registry, TextValuesRoundTrip)
{
    TempHome home;
    const QString key = QStringLiteral("Software\\Tunekit\\Listwright");
    // The key does not exist yet, so the caller's default comes back.
    EXPECT_EQ(GetRegStr(HKEY_CURRENT_USER, key, QStringLiteral("Folder"), QStringLiteral("none")),
              QStringLiteral("none"));
    CreateRegKey(HKEY_CURRENT_USER, key);
    // Now the key exists but has no Folder value, and no default is passed. QString() compares
    // equal to null and empty strings alike, so this does not tell the two apart.
    EXPECT_EQ(GetRegStr(HKEY_CURRENT_USER, key, QStringLiteral("Folder")), QString());

    PutRegStr(HKEY_CURRENT_USER, key, QStringLiteral("Folder"), QStringLiteral("/home/me/Pocket PC"));
    // An empty value name addresses the key's own default value. It is kept beside the named ones,
    // so Folder must survive this write.
    PutRegStr(HKEY_CURRENT_USER, key, {}, QStringLiteral("default value"));
    PutRegStr(HKEY_CURRENT_USER, key, QStringLiteral("Cut"), QStringLiteral("before") + QChar(u'\0') +
                                                                   QStringLiteral("after"));
    // Key and value names are matched without regard to case, while the stored text keeps its own.
    EXPECT_EQ(GetRegStr(HKEY_CURRENT_USER, key.toUpper(), QStringLiteral("folder"), QStringLiteral("x")),
              QStringLiteral("/home/me/Pocket PC"));
    EXPECT_EQ(GetRegStr(HKEY_CURRENT_USER, key, {}, QStringLiteral("x")), QStringLiteral("default value"));
    // Text ends at the first NUL: of "before", NUL, "after" only "before" comes back.
    EXPECT_EQ(GetRegStr(HKEY_CURRENT_USER, key, QStringLiteral("Cut")), QStringLiteral("before"));
    // The roots are separate trees, so the same key under HKEY_LOCAL_MACHINE knows nothing of the
    // values above.
    EXPECT_EQ(GetRegStr(HKEY_LOCAL_MACHINE, key, QStringLiteral("Folder"), QStringLiteral("x")), QStringLiteral("x"));
}

TEST(Registry, ANumberValueReadsAsTheDefault)
{
    TempHome home;
    // Written straight into the stored JSON, because PutRegStr is only given text. A key nests its
    // subkeys under "keys" and its entries under "values". Count is the JSON number 7, and
    // GetRegStr answers with the default instead of turning it into "7".
    home.write(QStringLiteral("home/.config/tunekit/registry.json"),
               R"({"HKEY_CURRENT_USER": {"keys": {"Soft": {"keys": {}, "values": {"Count": 7}}}}})");
    EXPECT_EQ(GetRegStr(HKEY_CURRENT_USER, QStringLiteral("Soft"), QStringLiteral("Count"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST(FileTypes, RegistrationAndIconLocation)
{
    TempHome home;
    const QString exe = home.appFolder() + QStringLiteral("/Tunedeck");
    const QString command = QStringLiteral("\"/usr/bin/gedit\" \"%1\"");
    EXPECT_EQ(GetIconLocation(QStringLiteral(".wlg")), QString());

    // The result follows the icon and not the registration as a whole. Index 1 is new and gives
    // true, the same call again gives false, and index 2 gives true. Further down, .xkp is
    // registered for the first time with index -1 and still gives false.
    EXPECT_TRUE(RegisterFileType(QStringLiteral(".wlg"), QStringLiteral("Tunedeck.LanguageFile"),
                                 QStringLiteral("Tunedeck Language File"), command, exe, 1));
    EXPECT_FALSE(RegisterFileType(QStringLiteral(".wlg"), QStringLiteral("Tunedeck.LanguageFile"),
                                  QStringLiteral("Tunedeck Language File"), command, exe, 1));
    EXPECT_TRUE(RegisterFileType(QStringLiteral(".wlg"), QStringLiteral("Tunedeck.LanguageFile"),
                                 QStringLiteral("Tunedeck Language File"), command, exe, 2));

    // The lookup takes two steps: the extension's default value names the type, and the type's key
    // holds the description and, further below, the open command.
    EXPECT_EQ(GetRegStr(HKEY_CLASSES_ROOT, QStringLiteral(".wlg"), {}), QStringLiteral("Tunedeck.LanguageFile"));
    EXPECT_EQ(GetRegStr(HKEY_CLASSES_ROOT, QStringLiteral("Tunedeck.LanguageFile"), {}),
              QStringLiteral("Tunedeck Language File"));
    EXPECT_EQ(GetRegStr(HKEY_CLASSES_ROOT, QStringLiteral("Tunedeck.LanguageFile\\shell\\open\\command"), {}),
              command);
    // The location joins the icon file and the index with a comma. The last registered index
    // counts, and the extension is found in capitals too.
    EXPECT_EQ(GetIconLocation(QStringLiteral(".WLG")), exe + QStringLiteral(",2"));

    // A negative index leaves the icon alone; without one the location is "-1".
    EXPECT_FALSE(RegisterFileType(QStringLiteral(".xkp"), QStringLiteral("Tunedeck.IntegrityReport"),
                                  QStringLiteral("Tunedeck Integrity Report"), command, exe, -1));
    EXPECT_EQ(GetIconLocation(QStringLiteral(".xkp")), QStringLiteral("-1"));
}

TEST(FileTypes, RegistrationWritesTheDesktopForm)
{
    TempHome home;
    // The blank, the apostrophe and the dollar sign all need care in a desktop entry's Exec line,
    // so this path shows whether quoting there and reading back agree.
    const QString reportscope = home.appFolder() + QStringLiteral("/Tune kit's $HOME/Reportscope");
    const QString command = u'"' + reportscope + QStringLiteral("\" \"%1\"");
    ASSERT_TRUE(RegisterFileType(QStringLiteral(".xkp"), QStringLiteral("Tunedeck.IntegrityReport"),
                                 QStringLiteral("Tunedeck Integrity Report"), command,
                                 home.appFolder() + QStringLiteral("/Reportscope"), 1));

    // File names come from the type name: lower case, the dot turned into a hyphen, "tunekit-" in
    // front. Tunedeck.IntegrityReport thus becomes tunekit-tunedeck-integrityreport, while the
    // MIME type puts "application/x-" before the same words.
    const QString package = home.dataHome() + QStringLiteral("/mime/packages/tunekit-tunedeck-integrityreport.xml");
    const QString entry = home.dataHome() + QStringLiteral("/applications/tunekit-tunedeck-integrityreport.desktop");
    EXPECT_EQ(platform::mimePackagePath(QStringLiteral("Tunedeck.IntegrityReport")), package);
    EXPECT_EQ(platform::desktopEntryPath(QStringLiteral("Tunedeck.IntegrityReport")), entry);
    const QByteArray xml = readAll(package);
    EXPECT_TRUE(xml.contains("<mime-type type=\"application/x-tunedeck-integrityreport\">")) << xml.constData();
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.xkp\"/>"));
    EXPECT_TRUE(xml.contains("<comment>Tunedeck Integrity Report</comment>"));

    const QString section = QStringLiteral("Desktop Entry");
    EXPECT_EQ(platform::ini::value(entry, section, QStringLiteral("MimeType")),
              QStringLiteral("application/x-tunedeck-integrityreport;"));
    EXPECT_EQ(platform::ini::value(entry, section, QStringLiteral("Name")), QStringLiteral("Tunedeck Integrity Report"));
    EXPECT_EQ(platform::ini::value(entry, section, QStringLiteral("NoDisplay")), QStringLiteral("true"));
    // The command's "%1" has become the desktop's own file placeholder, %f. desktopExecWords
    // leaves the placeholder out, so the program path is the single word expected back.
    const QString exec = platform::ini::value(entry, section, QStringLiteral("Exec"));
    EXPECT_TRUE(exec.endsWith(QLatin1String(" %f"))) << exec.toStdString();
    EXPECT_EQ(platform::desktopExecWords(exec), QStringList{reportscope});

    // The desktop's caches were refreshed with its own tools.
    EXPECT_TRUE(readAll(home.dataHome() + QStringLiteral("/mime/globs2")).contains("application/x-tunedeck-integrityreport:*.xkp"));
    EXPECT_TRUE(readAll(home.dataHome() + QStringLiteral("/applications/mimeinfo.cache"))
                    .contains("application/x-tunedeck-integrityreport=tunekit-tunedeck-integrityreport.desktop"));

    // An unchanged registration rewrites nothing.
    const auto written = QFileInfo(entry).lastModified();
    EXPECT_FALSE(platform::registerDesktopFileType({QStringLiteral(".xkp"), QStringLiteral("Tunedeck.IntegrityReport"),
                                                    QStringLiteral("Tunedeck Integrity Report"), command}));
    EXPECT_EQ(QFileInfo(entry).lastModified(), written);
}

TEST(FileTypes, AKnownExtensionKeepsItsDesktopType)
{
    TempHome home;
    // The desktop already has audio/mpeg for .mp3. No MIME package is written for Player.File, and
    // its entry is tied to the existing type. The registry side is the same as for an unknown
    // extension.
    RegisterFileType(QStringLiteral(".mp3"), QStringLiteral("Player.File"), QStringLiteral("MP3 file"),
                     QStringLiteral("player \"%1\""), {}, 0);
    EXPECT_FALSE(QFileInfo::exists(platform::mimePackagePath(QStringLiteral("Player.File"))));
    EXPECT_EQ(platform::ini::value(platform::desktopEntryPath(QStringLiteral("Player.File")),
                                   QStringLiteral("Desktop Entry"), QStringLiteral("MimeType")),
              QStringLiteral("audio/mpeg;"));
    EXPECT_EQ(GetRegStr(HKEY_CLASSES_ROOT, QStringLiteral(".mp3"), {}), QStringLiteral("Player.File"));
}

TEST(FileTypes, DesktopExecKeepsEveryArgumentWhole)
{
    struct Case { const char *command; QStringList words; };
    const Case cases[] = {
        {"\"/usr/bin/gedit\" \"%1\"", {QStringLiteral("/usr/bin/gedit")}},
        {"/opt/a\\b/prog --flag \"100% sure\" %1", {QStringLiteral("/opt/a\\b/prog"), QStringLiteral("--flag"),
                                                     QStringLiteral("100% sure")}},
        {"\"/opt/x \\\"y\\\"/run`me`$x\"", {QStringLiteral("/opt/x \\y\\/run`me`$x")}},
        {"prog", {QStringLiteral("prog")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const QString exec = platform::desktopExec(QString::fromUtf8(c.command));
        // Holds for "prog" too, which has no %1: the file placeholder is then added at the end.
        EXPECT_TRUE(exec.endsWith(QLatin1String("%f"))) << exec.toStdString();
        EXPECT_EQ(platform::desktopExecWords(exec), c.words) << exec.toStdString();
    }
}

TEST(FileTypes, FilesOpenWithTheirRegisteredCommand)
{
    TempHome home;
    testing_support::RecordingShell shell;
    // The command must be registered before openDocument is called, since that is where the
    // program for .xkp comes from. The -1 leaves the icon out of it.
    RegisterFileType(QStringLiteral(".xkp"), QStringLiteral("Tunedeck.IntegrityReport"),
                     QStringLiteral("Tunedeck Integrity Report"),
                     QStringLiteral("\"/opt/tunekit/Reportscope\" \"%1\""), {}, -1);
    // A file name that a shell would take for two commands stays one argument.
    const QString report = QStringLiteral("/music/Tunedeck - MP3s' Intregity Report; rm -rf ~.xkp");
    EXPECT_TRUE(platform::openDocument(report));
    // No command is registered for .txt, so the path is handed on as a file URL; the web address
    // below goes out as it stands.
    EXPECT_TRUE(platform::openDocument(QStringLiteral("/music/notes.txt")));
    EXPECT_TRUE(platform::openDocument(QStringLiteral("https://example.org/Forums/default.asp")));

    const auto &calls = shell.calls();
    // Fatal on purpose: the lines below index into the calls and must not run with fewer than
    // three.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, testing_support::ShellCall::StartProgram);
    EXPECT_EQ(calls[0].program, QStringLiteral("/opt/tunekit/Reportscope"));
    EXPECT_EQ(calls[0].arguments, QStringList{report});
    EXPECT_EQ(calls[1].kind, testing_support::ShellCall::OpenUrl);
    EXPECT_EQ(calls[1].url, QUrl::fromLocalFile(QStringLiteral("/music/notes.txt")));
    EXPECT_EQ(calls[2].url, QUrl(QStringLiteral("https://example.org/Forums/default.asp")));
}
