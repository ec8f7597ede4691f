#pragma once
// What a cell, a run of text or a paragraph mark looks like, in the terms
// both office writers share.
#include <QString>
#include <optional>

namespace office {

enum class Align { Left, Center };

struct Font {
    QString name;                // empty: the file's default font
    double size = 0;             // points; 0: the default size
    bool bold = false;
    bool underline = false;      // single underline
    std::optional<quint32> rgb;  // 0xRRGGBB; none: the automatic colour

    bool operator==(const Font &) const = default;
};

} // namespace office
