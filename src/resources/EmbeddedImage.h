#pragma once
// Pictures compiled in as plain pixels, so showing one takes no decoder and
// no image plug-in look-up. Made at build time from panel.gif and icon.png,
// and from the widget style's group box frame.
#include <QImage>

struct EmbeddedImage {
    int width;
    int height;
    int bytesPerLine;
    QImage::Format format; // Indexed8 (with colours) or ARGB32
    const unsigned char* bits;
    const unsigned int* colours;
    int colourCount;

    // The picture with every colour opaque, over the compiled-in pixels (not
    // copied): a colour-indexed one keeps its indices and gets a full table,
    // where an index past the colours is black. Drawing converts only the
    // part drawn, and nothing is held in the windows' format meanwhile.
    QImage Opaque() const
    {
        if (format != QImage::Format_Indexed8)
            return Image();
        QList<QRgb> table(256, 0xFF000000u);
        for (int i = 0; i < colourCount && i < 256; ++i)
            table[i] = colours[i] | 0xFF000000u;
        QImage img = Image();
        img.setColorTable(table);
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
extern const EmbeddedImage groupBoxFrame; // the widget style's group box frame
} // namespace EmbeddedImages
