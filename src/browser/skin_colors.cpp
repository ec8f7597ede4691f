/*
 * Turns the text files of a skin into the colours and font name the catalogue uses. ReadSkinText
 * takes values from pledit.txt and passes the colours through SkinColor, while ReadViscolor hands
 * the first line of viscolor.txt to ViscolorColor. Both finish with usable colours when a file is
 * missing or malformed, falling back to the defaults or to black. No state is kept between calls.
 */
#include "browser/skin_colors.h"

#include <QFile>
#include <QStringList>
#include <cmath>

#include "browser/skin_files.h"
#include "platform/textcodec.h"
#include "shell/translation.h"

namespace browser {

namespace {

QString withoutLeadingHashes(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'#')
        ++i;
    return text.mid(i);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

} // namespace

// Does not check its input; HexToColor tests the digits before it calls. "1F" gives 1 * 16 + 15 =
// 31.
qint32 HexToNumber(const QString &text)
{
    const QString digits = withoutLeadingHashes(text);
    // The sum wraps as a 32-bit number would, whatever the text's length.
    quint32 sum = 0;
    for (const QChar c : digits) {
        // Subtracting 55 turns "A" (65) into 10 but "a" (97) into 42, which is why HexToColor
        // converts to upper case first.
        const int value = c >= u'0' && c <= u'9' ? c.unicode() - u'0' : c.unicode() - 55;
        sum = sum * 16u + quint32(value);
    }
    return qint32(sum);
}

std::optional<QColor> HexToColor(const QString &text)
{
    QString rest = withoutLeadingHashes(text.toUpper());
    // Characters after the sixth are ignored, so trailing text does not spoil a colour.
    for (qsizetype i = 0; i < std::min<qsizetype>(rest.size(), 6); ++i)
        if (!isHexDigit(rest[i]))
            return std::nullopt;
    int bytes[3] = {};
    for (int &b : bytes) {
        // Near the end left(2) may return one character or none: "12345" gives 18, 52 and 5.
        b = HexToNumber(rest.left(2)) & 0xFF;
        rest.remove(0, 2);
    }
    return QColor(bytes[0], bytes[1], bytes[2]);
}

QColor SkinColor(const QString &text, const QString &defaultText)
{
    return HexToColor(text).value_or(HexToColor(defaultText).value_or(Qt::black));
}

SkinText ReadSkinText(const QString &skinFolder)
{
    const QString file = findFileNoCase(skinFolder, kPleditText);
    SkinText t;
    t.NormalColor = SkinColor(ReadIniFile(file, QStringLiteral("Text"), QStringLiteral("Normal"), kDefaultNormal),
                              kDefaultNormal);
    t.NormalBGColor = SkinColor(ReadIniFile(file, QStringLiteral("Text"), QStringLiteral("NormalBG"), kDefaultNormalBG),
                                kDefaultNormalBG);
    t.SkinFontName = ReadIniFile(file, QStringLiteral("Text"), QStringLiteral("Font"), kDefaultFont);
    return t;
}

QColor ViscolorColor(const QString &firstLine)
{
    // A remark after the third comma becomes a further part and is ignored.
    const QStringList parts = firstLine.split(u',');
    if (parts.size() < 3)
        return Qt::black;
    int rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const double value = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return Qt::black;
        // Clamped while still a double, since converting an out-of-range double to int is
        // undefined. "12.6" gives 13 and "300" gives 255.
        rgb[i] = int(std::clamp(std::nearbyint(value), 0.0, 255.0));
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

QColor ReadViscolor(const QString &skinFolder)
{
    QFile file(findFileNoCase(skinFolder, kViscolorText));
    if (!file.open(QIODevice::ReadOnly))
        return Qt::black;
    // Only the first line counts; a skin's file is small, but read no more than a line's worth.
    const QString text = platform::decodeTextFile(file.read(4096));
    qsizetype end = 0;
    // Stops at CR or LF, whichever comes first, so the line carries no line end.
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return ViscolorColor(text.left(end));
}

} // namespace browser
