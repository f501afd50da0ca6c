#pragma once
// Pictures compiled in as plain pixels, so showing one takes no decoder and
// no image plug-in look-up. Made at build time from panel.gif and icon.png.
#include <QImage>

struct EmbeddedImage {
    int width;
    int height;
    int bytesPerLine;
    QImage::Format format; // Indexed8 (with colours) or ARGB32
    const unsigned char* bits;
    const unsigned int* colours;
    int colourCount;

    // The picture in the windows' own format, converted here on this thread
    // (Qt's own conversion of a picture this size starts a pool of threads).
    QImage Rgb32() const
    {
        if (format != QImage::Format_Indexed8)
            return Image().convertToFormat(QImage::Format_RGB32);
        // Every index looked up in one table: an index past the colours is black.
        QRgb table[256];
        for (int i = 0; i < 256; ++i)
            table[i] = i < colourCount ? colours[i] | 0xFF000000u : 0xFF000000u;
        QImage img(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            const unsigned char* in = bits + static_cast<qsizetype>(y) * bytesPerLine;
            auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = table[in[x]];
        }
        return img;
    }

    // A QImage over the compiled-in pixels (not copied).
    QImage Image() const
    {
        QImage img(bits, width, height, bytesPerLine, format);
        if (colourCount > 0)
            img.setColorTable(QList<QRgb>(colours, colours + colourCount));
        return img;
    }
};

namespace EmbeddedImages {
extern const EmbeddedImage panel; // panel.gif
extern const EmbeddedImage icon; // icon.png
} // namespace EmbeddedImages
