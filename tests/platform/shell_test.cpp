#include <gtest/gtest.h>

#include "platform/drives.h"
#include "platform/shell.h"
#include "support/printers.h"

using namespace platform;

TEST(Shell, RegisteredCommandsBecomeArgumentLists)
{
    const QString file = QStringLiteral("/music/a \"b\" $(rm -rf ~); c.wlg");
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
    EXPECT_EQ(splitCommand(QStringLiteral("a \"b c\"d e")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b cd"), QStringLiteral("e")}));
}

// A program that is waited for: how it ended, told apart; one still running
// when the wait runs out is left to run on.
TEST(Shell, AProgramWaitedForTellsHowItEnded)
{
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
        EXPECT_EQ(end.why.isEmpty(), c.kind == platform::ProgramEnd::Exited || c.kind == platform::ProgramEnd::StillRunning);
    }
}

TEST(Drives, ReadsMountTableLines)
{
    const auto m = drives::parseMountInfoLine(QStringLiteral(
        "36 35 8:33 / /media/My\\040Music\\134x rw,noatime shared:1 master:2 - ext4 /dev/sdc1 rw,errors=continue"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->mountPoint, QStringLiteral("/media/My Music\\x"));
    EXPECT_EQ(m->fsType, QStringLiteral("ext4"));
    EXPECT_EQ(m->source, QStringLiteral("/dev/sdc1"));
    EXPECT_EQ(m->major, 8);
    EXPECT_EQ(m->minor, 33);

    const auto noOptional = drives::parseMountInfoLine(QStringLiteral("40 1 0:50 / /mnt/nas rw - nfs4 nas:/music rw"));
    ASSERT_TRUE(noOptional.has_value());
    EXPECT_EQ(noOptional->source, QStringLiteral("nas:/music"));

    const char *const broken[] = {"", "36 35 8:33 / /media rw", "36 35 8-33 / /m rw - ext4 /dev/x rw",
                                  "36 35 8:33 / relative rw - ext4 /dev/x rw", "- - - - - - -"};
    for (const char *line : broken)
        EXPECT_FALSE(drives::parseMountInfoLine(QString::fromLatin1(line)).has_value()) << line;
}
