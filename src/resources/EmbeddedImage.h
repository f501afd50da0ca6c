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
