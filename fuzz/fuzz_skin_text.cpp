// Arbitrary text as a skin's colour texts: pledit.txt's "#RRGGBB" values and
// viscolor.txt's "r,g,b" first line. Beyond crashes and sanitizer reports it
// traps on a colour out of range or a text taken for a colour that is none.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "browser/skin_colors.h"
#include "platform/textcodec.h"

#include "fuzz_support.h"

namespace {

using fuzzing::check;

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = platform::decodeTextFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    (void)browser::HexToNumber(text);
    const std::optional<QColor> color = browser::HexToColor(text);
    QString digits = text.toUpper();
    while (digits.startsWith(u'#'))
        digits.remove(0, 1);
    bool allHex = true;
    for (qsizetype i = 0; i < std::min<qsizetype>(digits.size(), 6); ++i)
        allHex = allHex && isHex(digits[i]);
    check(color.has_value() == allHex);
    if (color)
        check(color->isValid());
    const QColor background = browser::ViscolorColor(text.section(u'\n', 0, 0));
    check(background.isValid() && background.red() >= 0 && background.red() <= 255);
    check(browser::SkinColor(text, browser::kDefaultNormal).isValid());
    return 0;
}
