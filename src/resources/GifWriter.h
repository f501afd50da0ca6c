#pragma once
// Minimal GIF89a writer: one frame, one global palette of at most 256
// colours, LZW-compressed. Qt reads GIF but cannot write it.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace GifWriter {

// Encodes an image whose pixels use at most 256 distinct opaque colours.
// Returns an empty array and sets *error when the image has more colours
// or is empty.
QByteArray Encode(const QImage& image, QString* error = nullptr);

// LZW code stream of the given palette indices, as GIF packs it (without the
// sub-block framing). minCodeSize is 2 … 8.
QByteArray Lzw(const QByteArray& indices, int minCodeSize);

} // namespace GifWriter
