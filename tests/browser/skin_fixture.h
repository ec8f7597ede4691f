#pragma once
// Skins made by the tests: mb.bmp and pledit.bmp with one colour per piece
// (the title's two rows apart), the two text files, zipped into the player's
// Skins folder; and a program folder with a player registered.
#include <QColor>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <optional>

#include "browser/skin_files.h"
#include "browser/skin_layout.h"
#include "platform/player/player_folder.h"
#include "support/printers.h"
#include "support/temp_home.h"
#include "support/zip_builder.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor &c, std::ostream *os)
{
    *os << "QColor(" << c.red() << ", " << c.green() << ", " << c.blue() << ')';
}
QT_END_NAMESPACE

namespace browser_test {

using browser::SkinPiece;

// A colour of its own for each piece and title row; pieces cut from one
// place (the two title fills, the two tracks) have one.
inline QColor PieceColor(SkinPiece piece, int titleRow = 0)
{
    if (piece == SkinPiece::Medium1)
        piece = SkinPiece::Medium0;
    if (piece == SkinPiece::TrackTV)
        piece = SkinPiece::TrackLV;
    const int i = int(piece) + (titleRow && int(piece) <= int(SkinPiece::TopRight) ? browser::kPieceCount : 0);
    return QColor(QColor::fromHsv((i * 37) % 360, 200 + (i % 3) * 20, 120 + (i % 5) * 30).rgb());
}

// The pieces' own rectangles painted in their colours. Pieces that share
// their source (the two title fills, the two tracks) share a colour; pressed
// buttons overlap their neighbour by a column, which keeps each centre whole.
inline QImage TestBitmap(browser::SkinBitmap bitmap)
{
    const bool frame = bitmap == browser::SkinBitmap::Frame;
    std::vector<testing_support::PaintedRect> rects;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < browser::kPieceCount; ++i) {
            const auto p = SkinPiece(i);
            const browser::PieceSource s = browser::SourceOf(p, row);
            if (s.bitmap == bitmap && (row == 0 || int(p) <= int(SkinPiece::TopRight)))
                rects.push_back({s.rect, PieceColor(p, row)});
        }
    return testing_support::paintedPicture(frame ? browser::kFrameBitmapSize : browser::kPleditBitmapSize,
                                           QColor(1, 2, 3), rects);
}

struct TestSkin {
    QString name = QStringLiteral("Test.wsz");
    bool frame = true;
    bool pledit = true;
    std::optional<QByteArray> pleditText = QByteArray("[Text]\r\nNormal=#FF0000\r\nNormalBG=#FFFFFF\r\nFont=Courier\r\n");
    std::optional<QByteArray> viscolorText = QByteArray("10,20,30, // background\r\n");
    QString folder; // the members' folder inside the archive
};

inline TestSkin SkinNamed(const QString &name)
{
    TestSkin skin;
    skin.name = name;
    return skin;
}

class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::player::registerPlayCommand(QStringLiteral("/bin/true")));
        ASSERT_FALSE(browser::PlayerFolder().isEmpty());
    }

    QString skinsFolder() const { return browser::PlayerFolder() + QStringLiteral("/Skins"); }

    // The archive in the player's Skins folder; its path.
    QString makeSkin(const TestSkin &skin) const
    {
        QDir().mkpath(skinsFolder());
        const QString prefix = skin.folder.isEmpty() ? QString() : skin.folder + u'/';
        std::vector<testing_support::ZipMember> members;
        if (skin.frame)
            members.push_back({prefix + QStringLiteral("MB.BMP"),
                               testing_support::bmpBytes(TestBitmap(browser::SkinBitmap::Frame))});
        if (skin.pledit)
            members.push_back({prefix + QStringLiteral("PlEdit.bmp"),
                               testing_support::bmpBytes(TestBitmap(browser::SkinBitmap::Pledit))});
        if (skin.pleditText)
            members.push_back({prefix + QStringLiteral("Pledit.txt"), *skin.pleditText});
        if (skin.viscolorText)
            members.push_back({prefix + QStringLiteral("Viscolor.txt"), *skin.viscolorText});
        const QString path = skinsFolder() + u'/' + skin.name;
        EXPECT_TRUE(testing_support::writeZip(path, members));
        return path;
    }
    QString makeArchive(const QString &name, const std::vector<testing_support::ZipMember> &members) const
    {
        QDir().mkpath(skinsFolder());
        const QString path = skinsFolder() + u'/' + name;
        EXPECT_TRUE(testing_support::writeZip(path, members));
        return path;
    }

    testing_support::TempHome home;
};

} // namespace browser_test
