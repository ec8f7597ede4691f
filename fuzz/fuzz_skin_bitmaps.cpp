// Arbitrary bytes as a skin's bitmaps once unpacked: loaded as the skin
// window loads mb.bmp and pledit.bmp, cut into the frame's pieces for a
// window of any size and into the scroll bars' track and thumbs, as the skin
// and catalogue windows paint them. Half the inputs are a BMP header built
// from the bytes (any size, depth, compression, palette and data offset) with
// the rest as its pixels, so that the reader's every branch is reached.
// Beyond crashes and sanitizer reports it traps on broken promises: a piece
// not painted as a plain copy of its place in the bitmap, a stretched piece
// with a colour its source row or column does not have, a canvas not as large
// as its box.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include "browser/skin_layout.h"
#include "browser/skin_picture.h"
#include "browser/skin_scroll_bar.h"
#include "fuzz_home.h"
#include "fuzz_support.h"
#include "platform/twips.h"

using fuzzing::check;
using namespace browser;

namespace {

void put16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// A BMP file: its header from the bytes, the rest its palette and pixels.
QByteArray bmpOf(fuzzing::Bytes &in)
{
    static const quint16 depths[] = {1, 4, 8, 16, 24, 32, 0, 2};
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    const auto width = qint32(qint16(in.word() & 0x83FF));  // up to 1023, or negative
    const auto height = qint32(qint16(in.word() & 0x83FF)); // negative: top down
    const quint16 depth = depths[in.below(std::size(depths))];
    const quint32 compression = in.below(5);
    const quint32 colours = in.flag() ? in.byte() : 0;
    const quint32 offset = 54 + (in.flag() ? in.below(64) * 4 : colours * 4);
    put32(b, 10, offset);
    put32(b, 14, in.flag() ? 40 : (in.flag() ? 108 : 12 + in.below(4) * 4));
    put32(b, 18, quint32(width));
    put32(b, 22, quint32(height));
    put16(b, 26, 1);
    put16(b, 28, depth);
    put32(b, 30, compression);
    put32(b, 34, in.word() & 0xFFFF);
    put32(b, 46, colours);
    b += in.rest();
    put32(b, 2, quint32(b.size()));
    return b;
}

// The bitmap as the skin window takes it: none when it is no picture.
QImage loaded(const QString &file)
{
    QImage image(file);
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

// The bitmap's colours in the row or column of `source` that a canvas pixel
// stretched along the other direction comes from.
bool comesFrom(const QImage &bitmap, QRgb colour, const QRect &source, Stretch stretch, int x, int y)
{
    if (stretch == Stretch::Width) {
        for (int sx = source.left(); sx <= source.right(); ++sx)
            if (bitmap.pixel(sx, source.top() + y) == colour)
                return true;
    } else {
        for (int sy = source.top(); sy <= source.bottom(); ++sy)
            if (bitmap.pixel(source.left() + x, sy) == colour)
                return true;
    }
    return false;
}

void checkPiece(const SkinPicture &picture, const QImage &bitmap, const QRect &source, QSize drawn, Stretch stretch)
{
    const QImage &canvas = picture.picture();
    check(canvas.size() == picture.size().expandedTo(QSize(1, 1)));
    if (!bitmap.rect().contains(source))
        return; // a smaller bitmap than the skin's layout: painted as far as it goes
    const int w = std::min(drawn.width(), canvas.width());
    const int h = std::min(drawn.height(), canvas.height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb colour = canvas.pixel(x, y);
            if (drawn == source.size())
                check(colour == bitmap.pixel(source.left() + x, source.top() + y));
            else if (stretch != Stretch::None)
                check(comesFrom(bitmap, colour, source, stretch, x, y));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication<QApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::Bytes in(data, size);
    const QSize window(int(in.word() % 3000), int(in.word() % 3000));
    const int titleRow = int(in.below(2));
    const int trackTwips = 60 + int(in.word() % 40000);
    const bool pressed = in.flag();
    const bool which = in.flag(); // the bytes as mb.bmp or as pledit.bmp
    const QByteArray bytes = in.flag() ? bmpOf(in) : in.rest();

    const QString file = fuzzing::appFolder() + QStringLiteral("/skin.bmp");
    check(fuzzing::writeFile(file, bytes));
    // A bitmap that is no picture leaves the built-in one in its place; the
    // other bitmap is a plain one of the built-in size.
    const QImage bitmap = loaded(file);
    if (bitmap.isNull())
        return 0;
    QImage other(which ? kFrameBitmapSize : kPleditBitmapSize, QImage::Format_RGB32);
    other.fill(Qt::darkRed);
    const QImage &frame = which ? other : bitmap;
    const QImage &pledit = which ? bitmap : other;

    // The frame, as the skin window lays it out and paints it.
    const QSize snapped = SnapToMinimumSize(window);
    check(SnapToMinimumSize(snapped) == snapped);
    const FrameLayout layout = LayOutFrame(snapped);
    for (int i = 0; i < kPieceCount; ++i) {
        const auto piece = SkinPiece(i);
        const PieceSource source = SourceOf(piece, titleRow);
        const QImage &bitmap = source.bitmap == SkinBitmap::Frame ? frame : pledit;
        const QSize drawn = DrawnSize(piece, layout);
        SkinPicture picture(QStringLiteral("piece"));
        picture.resize(layout[piece].size());
        const QRect r = source.rect;
        CropImage(picture, bitmap, r.x(), r.y(), r.height(), r.width(), 0, 0, drawn.height(), drawn.width());
        checkPiece(picture, bitmap, r, drawn, StretchOf(piece));
    }

    // A scroll bar's track stretched to its picture's height, and its thumb.
    SkinScrollBar bar(QStringLiteral("pctSB"));
    bar.resize(25, std::max(1, platform::pixelsFromTwips(trackTwips)));
    bar.paintTrack(pledit, trackTwips);
    const QRect track = SourceOf(SkinPiece::TrackLV, 0).rect;
    checkPiece(bar, pledit, track, QSize(track.width(), int(trackTwips / platform::kTwipsPerPixel)), Stretch::Height);
    bar.paintThumb(pledit, pressed);
    const QRect thumb = SourceOf(pressed ? SkinPiece::ThumbPressed : SkinPiece::Thumb, 0).rect;
    checkPiece(bar.thumb(), pledit, thumb, thumb.size(), Stretch::None);
    return 0;
}
