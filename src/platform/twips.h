#pragma once
// Window geometry is stored and computed in twips, as the settings and layouts
// keep it; widgets take pixels. 15 twips make one pixel at the widget boundary.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

inline constexpr int kTwipsPerPixel = 15;

// Pixels from twips, rounded to the nearest pixel (halves away from zero).
constexpr int pixelsFromTwips(long long twips)
{
    return int(twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                          : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel));
}
constexpr long long twipsFromPixels(int pixels) { return (long long)pixels * kTwipsPerPixel; }

inline QRect pixelsFromTwips(long long left, long long top, long long width, long long height)
{
    return {pixelsFromTwips(left), pixelsFromTwips(top), pixelsFromTwips(width), pixelsFromTwips(height)};
}

} // namespace platform
