#pragma once
// The colours and font a skin gives the catalogue: "#RRGGBB" texts of its
// pledit.txt ([Text] Normal, NormalBG, Font) and the "r,g,b" first line of its
// viscolor.txt (the frame's background).
#include <QColor>
#include <QString>
#include <optional>

namespace browser {

// A hexadecimal text as a number: leading "#"s dropped, each character worth
// its digit (letters A-F 10-15), most significant first.
qint32 HexToNumber(const QString &text);
// "#RRGGBB" (the "#" optional, any letter case) as a colour; missing digits
// count 0 ("#FFF" is 255, 15, 0; "" is black). None when one of the first six
// characters is not a hexadecimal digit.
std::optional<QColor> HexToColor(const QString &text);
// HexToColor, or the colour of `defaultText` when the text is no colour.
QColor SkinColor(const QString &text, const QString &defaultText);

struct SkinText {
    QColor NormalColor;
    QColor NormalBGColor;
    QString SkinFontName;
};
inline const QString kDefaultNormal = QStringLiteral("#00FF00");
inline const QString kDefaultNormalBG = QStringLiteral("#000000");
inline const QString kDefaultFont = QStringLiteral("Arial");
// The [Text] colours and font of the skin's pledit.txt in `skinFolder` (its
// name in any letter case); the defaults for what is missing.
SkinText ReadSkinText(const QString &skinFolder);

// The colour of a viscolor.txt first line "r,g,b[, ...]"; black when it has
// fewer than three numbers. Each number is rounded and kept within 0..255.
QColor ViscolorColor(const QString &firstLine);
// The background colour of the skin in `skinFolder`: its viscolor.txt's first line.
QColor ReadViscolor(const QString &skinFolder);

} // namespace browser
