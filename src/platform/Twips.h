#pragma once
// Window positions and control geometry are kept in twips; the screen has
// 15 twips per logical pixel.
#include <QRect>
#include <cmath>

namespace Twips {

constexpr int kPerPixel = 15;

// Twips to pixels, rounded half away from zero (negative positions too).
inline int ToPx(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / kPerPixel));
}

inline int FromPx(int px)
{
    return px * kPerPixel;
}

inline QRect Rect(int left, int top, int width, int height)
{
    return QRect(ToPx(left), ToPx(top), ToPx(width), ToPx(height));
}

// Points to a pixel size at 96 dots per inch, so text keeps its size against
// the twip geometry whatever the screen reports.
inline int PointsToPx(double points)
{
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

} // namespace Twips
