/*
 * Builds the region from strips one pixel high, each shortened at both ends where it crosses a
 * corner.
 */
#include "frame/Region.h"

#include <algorithm>
#include <cmath>

QRegion RoundRectRegion(int left, int top, int right, int bottom, int ew, int eh)
{
    QRegion region;
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0)
        return region;
    const double rx = std::clamp(ew, 0, width) / 2.0;
    const double ry = std::clamp(eh, 0, height) / 2.0;
    const int cornerRows = static_cast<int>(std::ceil(ry));
    for (int i = 0; i < height; ++i) {
        // Rows inside a corner band lose the part outside the ellipse.
        const int fromEdge = std::min(i, height - 1 - i);
        int inset = 0;
        if (ry > 0 && fromEdge < cornerRows) {
            // Height of the row's middle above the ellipse's centre, as a fraction of ry. For ew =
            // eh = 10 the top row has t = 4.5 / 5 = 0.9, half = 5 * sqrt(0.19) = 2.18 and so an
            // inset of 5 - 2 = 3.
            const double t = (ry - fromEdge - 0.5) / ry;
            const double half = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
            inset = static_cast<int>(rx - std::floor(half));
        }
        if (width - 2 * inset > 0)
            region += QRect(left + inset, top + i, width - 2 * inset, 1);
    }
    return region;
}
