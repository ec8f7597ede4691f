// The playing time as the windows show it, and the player's own answers.
#include <gtest/gtest.h>
#include <limits>

#include "shell/playing_time.h"
#include "support/fake_player.h"
#include "support/printers.h"

// Minutes are taken modulo 100: 7530 seconds are 125 minutes and 30 seconds, shown as 25:30, and
// 6000 seconds show as 00:00.
TEST(PlayingTime, MinutesAndSecondsOfPositionAndLength)
{
    const struct {
        double position;
        qint32 length;
        const char *shown;
    } cases[] = {
        {65.4, 220, "01:05 / 03:40"},
        {0, 0, "00:00 / 00:00"},
        {12.5, 60, "00:12 / 01:00"},   // a half goes to the even second
        {13.5, 60, "00:14 / 01:00"},
        {59.5, 59, "01:00 / 00:59"},   // rounding carries into the minutes
        {7500, 7530, "25:00 / 25:30"}, // 125 minutes keep their last two digits
        {3599.4, 6000, "59:59 / 00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetPlayingTimeStatus(c.position, c.length), QLatin1String(c.shown)) << c.position;
}

// Values beyond the 32-bit range stop at its nearest end, so 1e12 becomes 2147483647, and NaN
// becomes 0.
TEST(PlayingTime, WholeSecondsRoundHalvesToEvenAndStayWithin32Bits)
{
    const struct {
        double seconds;
        qint32 whole;
    } cases[] = {{0.5, 0},     {1.5, 2},   {2.5, 2},   {2.51, 3},  {-0.5, 0},
                 {1e12, std::numeric_limits<qint32>::max()},       {-1e12, std::numeric_limits<qint32>::min()},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto &c : cases)
        EXPECT_EQ(WholeSeconds(c.seconds), c.whole) << c.seconds;
}

TEST(PlayingTime, ThePlayersAnswersWithThePositionHandedBack)
{
    // Declared before the scope that refers to it, so it is destroyed after it.
    testing_support::FakePlayer fake;
    platform::player::PlayerScope scope(fake);
    PlayerPlayingTime source;

    // Starts at -1 so that the 0 expected below must really have been written.
    float secs = -1;
    EXPECT_EQ(source.GetPlayingTimeStatus(&secs), QStringLiteral("00:00 / 00:00")) << "no player found yet";
    EXPECT_EQ(secs, 0.0f);

    ASSERT_TRUE(fake.find());
    // The position is in milliseconds and the length in seconds: 65400 gives 65.4, shown as 01:05,
    // and 220 gives 03:40.
    fake.position = 65400;
    fake.length = 220;
    EXPECT_EQ(source.GetPlayingTimeStatus(&secs), QStringLiteral("01:05 / 03:40"));
    EXPECT_FLOAT_EQ(secs, 65.4f);
    // The pointer may be left out by callers that need only the text.
    EXPECT_EQ(source.GetPlayingTimeStatus(), QStringLiteral("01:05 / 03:40"));
    EXPECT_EQ(source.CurrentPlayingTime().Length, 220);
}
