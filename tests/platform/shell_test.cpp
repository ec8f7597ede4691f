/*
 * Checks how programs are started and how the mount table is read, on a system with /bin/sh and
 * /bin/sleep. Registered command strings are tested as pure text, startAndWait with real
 * processes, and openUrl with a script named xdg-open that the test writes into a temporary
 * directory and makes the whole of PATH. The last test gives single lines to the mount-table
 * parser. The tests share no state, so they can run in any order.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/drives.h"
#include "platform/shell.h"
#include "support/env_scope.h"
#include "support/printers.h"

using namespace platform;

TEST(Shell, RegisteredCommandsBecomeArgumentLists)
{
    // Quotes, blanks, a command substitution and a semicolon: if the file were split or evaluated
    // after taking the place of "%1", the list would differ.
    const QString file = QStringLiteral("/music/a \"b\" $(rm -rf ~); c.wlg");
    // In each row with a program the file stays whole, as an argument of its own or as the tail of
    // one: "--file=%1" gives a single argument. A quoted empty program is kept as an empty first
    // entry, while an empty command gives an empty list.
    struct Case { const char *command; QStringList expected; };
    const Case cases[] = {
        {"\"notepad.exe\" \"%1\"", {QStringLiteral("notepad.exe"), file}},
        {"\"/opt/Tune kit/Reportscope\" \"%1\"", {QStringLiteral("/opt/Tune kit/Reportscope"), file}},
        {"gedit --new-window %1", {QStringLiteral("gedit"), QStringLiteral("--new-window"), file}},
        {"viewer --file=%1", {QStringLiteral("viewer"), QStringLiteral("--file=") + file}},
        {"  viewer  ", {QStringLiteral("viewer"), file}}, // no "%1": the file comes last
        {"\"\" \"%1\"", {QString(), file}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(commandArguments(QString::fromUtf8(c.command), file), c.expected);
    }
    // Quotes group characters but do not end a word: "b c" followed directly by d is one word, and
    // only the next blank starts e.
    EXPECT_EQ(splitCommand(QStringLiteral("a \"b c\"d e")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b cd"), QStringLiteral("e")}));
}

// A program that is waited for: how it ended, told apart; one still running
// when the wait runs out is left to run on.
TEST(Shell, AProgramWaitedForTellsHowItEnded)
{
    // Where there is no exit status the code is -1. In the row on whole arguments, sh takes the
    // word after the script as $0 and the next as $1; were that one split, the comparison would
    // fail and the status would not be 7. Sleeping 5 seconds against a wait of 200 ms makes the
    // wait run out first.
    const struct {
        const char *what;
        QString program;
        QStringList arguments;
        int waitMs;
        platform::ProgramEnd::Kind kind;
        int exitCode;
    } cases[] = {
        {"exits", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")}, 10000,
         platform::ProgramEnd::Exited, 0},
        {"exits with a status", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, 10000,
         platform::ProgramEnd::Exited, 3},
        {"arguments stay whole", QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("[ \"$1\" = 'a b; rm x' ] && exit 7"), QStringLiteral("sh"),
          QStringLiteral("a b; rm x")},
         10000, platform::ProgramEnd::Exited, 7},
        {"killed", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, 10000,
         platform::ProgramEnd::Crashed, -1},
        {"missing", QStringLiteral("/nonexistent/program"), {}, 10000, platform::ProgramEnd::NotStarted, -1},
        {"too slow", QStringLiteral("/bin/sleep"), {QStringLiteral("5")}, 200, platform::ProgramEnd::StillRunning, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const platform::ProgramEnd end = platform::startAndWait(c.program, c.arguments, c.waitMs, {});
        EXPECT_EQ(end.kind, c.kind);
        EXPECT_EQ(end.exitCode, c.exitCode);
        // A reason goes with Crashed and NotStarted only; an exit with status 3 is still an
        // ordinary end and leaves it empty.
        EXPECT_EQ(end.why.isEmpty(), c.kind == platform::ProgramEnd::Exited || c.kind == platform::ProgramEnd::StillRunning);
    }
}

// The desktop's opener is asked and its answer kept: a desktop that cannot
// open an address (no web browser) says so by its status, and that is no success.
TEST(Shell, OpeningAnAddressTellsWhetherTheDesktopCouldOpenIt)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString opener = bin.path() + QStringLiteral("/xdg-open");
    const QString seen = bin.path() + QStringLiteral("/seen");
    testing_support::EnvScope env;
    // PATH holds the temporary directory alone, so an xdg-open installed on the system is not
    // found, and the scripts must call sleep by its full path.
    env.set("PATH", bin.path());
    const struct {
        const char *what;
        const char *script; // empty: no opener at all
        bool opened;
    } cases[] = {
        {"opened", "#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/seen\"\nexit 0\n", true},
        {"nothing to open it with", "#!/bin/sh\nexit 3\n", false},
        {"the opening failed", "#!/bin/sh\nexit 4\n", false},
        {"handed to a program that goes on", "#!/bin/sh\nexec /bin/sleep 20\n", true},
        {"no opener", "", false},
    };
    const QUrl url(QStringLiteral("https://example.org/Tutorial%20Index.asp?a=1&b=2"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both files go before each case: an old script would serve the row without an opener, and
        // an old "seen" would pass for this row's answer.
        QFile::remove(opener);
        QFile::remove(seen);
        if (*c.script) {
            QFile f(opener);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.script);
            // Closed before it is run: the text must be on disk, and Linux refuses to execute a
            // file that is still open for writing.
            f.close();
            ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        EXPECT_EQ(platform::shell().openUrl(url), c.opened);
        // The address reaches the opener whole, as one argument.
        QFile told(seen);
        // Only the first script writes "seen". For the other rows the file is missing, which the
        // else branch accepts by comparing the script pointers: just the first row must have left
        // an address.
        if (told.open(QIODevice::ReadOnly))
            EXPECT_EQ(told.readAll(), url.toEncoded());
        else
            EXPECT_NE(c.script, cases[0].script) << "the opener was not given the address";
    }
}

TEST(Drives, ReadsMountTableLines)
{
    // The octal escapes \040 and \134 stand for a blank and a backslash in the mount point, and
    // 8:33 splits into major 8 and minor 33. The optional fields run up to the lone "-", after
    // which come the type and the source.
    const auto m = drives::parseMountInfoLine(QStringLiteral(
        "36 35 8:33 / /media/My\\040Music\\134x rw,noatime shared:1 master:2 - ext4 /dev/sdc1 rw,errors=continue"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->mountPoint, QStringLiteral("/media/My Music\\x"));
    EXPECT_EQ(m->fsType, QStringLiteral("ext4"));
    EXPECT_EQ(m->source, QStringLiteral("/dev/sdc1"));
    EXPECT_EQ(m->major, 8);
    EXPECT_EQ(m->minor, 33);

    // With no optional fields the "-" follows the mount options at once, so the type has no fixed
    // place counted from the start of the line.
    const auto noOptional = drives::parseMountInfoLine(QStringLiteral("40 1 0:50 / /mnt/nas rw - nfs4 nas:/music rw"));
    ASSERT_TRUE(noOptional.has_value());
    EXPECT_EQ(noOptional->source, QStringLiteral("nas:/music"));

    // Refused in turn: an empty line, one without the separator, a device number without its
    // colon, a relative mount point, and dashes where numbers belong.
    const char *const broken[] = {"", "36 35 8:33 / /media rw", "36 35 8-33 / /m rw - ext4 /dev/x rw",
                                  "36 35 8:33 / relative rw - ext4 /dev/x rw", "- - - - - - -"};
    for (const char *line : broken)
        EXPECT_FALSE(drives::parseMountInfoLine(QString::fromLatin1(line)).has_value()) << line;
}
