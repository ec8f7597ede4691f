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
