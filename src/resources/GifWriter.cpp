/*
 * Turns an image into the bytes of a one-frame GIF. Encode numbers the colours in order of first
 * appearance, writes the header, colour table and image descriptor, then cuts the code stream from
 * Lzw into sub-blocks. Lzw replaces repeated runs of indices with dictionary codes of growing
 * width, and BitPacker joins those codes into bytes. A decoder rebuilds the same dictionary from
 * the codes alone, so the order of emitting, inserting and widening must stay as it is.
 */
#include "resources/GifWriter.h"

#include <QHash>
#include <QList>

namespace {

// Packs variable-width codes least significant bit first.
class BitPacker {
public:
    // At most 7 bits wait between calls and codes are at most 12 wide, so acc cannot overflow. The
    // code must fit in width, or its extra bits would spoil the next one.
    void Put(quint32 code, int width)
    {
        acc |= code << bits;
        bits += width;
        while (bits >= 8) {
            out.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    QByteArray Finish()
    {
        // Pads the last byte with zero bits: the 3-bit codes 4, 0, 5 make 0x144 and come out as
        // 0x44, 0x01.
        if (bits > 0)
            out.append(char(acc & 0xFF));
        acc = 0;
        bits = 0;
        return out;
    }

private:
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
};

void PutU16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

} // namespace

namespace GifWriter {

QByteArray Lzw(const QByteArray& indices, int minCodeSize)
{
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    constexpr int maxCodes = 4096;

    BitPacker bits;
    QHash<quint32, int> dict; // (prefix code << 8 | next index) -> code
    dict.reserve(maxCodes);
    int codeSize = minCodeSize + 1;
    int nextCode = endCode + 1;

    bits.Put(clearCode, codeSize);
    if (indices.isEmpty()) {
        bits.Put(endCode, codeSize);
        return bits.Finish();
    }

    int prefix = quint8(indices[0]);
    // Indices 1,1,1,1 with minCodeSize 2 emit 1 (adding 6 for the pair), then 6 (adding 7), then
    // the leftover 1.
    for (qsizetype i = 1; i < indices.size(); ++i) {
        const quint8 c = quint8(indices[i]);
        const quint32 key = (quint32(prefix) << 8) | c;
        const auto found = dict.constFind(key);
        if (found != dict.constEnd()) {
            prefix = *found;
            continue;
        }
        bits.Put(prefix, codeSize);
        // The decoder learns each entry one code later than we do, so the
        // width grows once the entry after the width's last code exists.
        dict.insert(key, nextCode++);
        // With minCodeSize 2 codes start at 3 bits, and adding entry 8 makes the next one 4 bits
        // wide.
        if (nextCode - 1 == (1 << codeSize) && codeSize < 12)
            ++codeSize;
        if (nextCode == maxCodes) {
            // Codes stop at 12 bits, so a full dictionary is dropped on both sides. The index c is
            // still unsent and becomes the first prefix of the new one.
            bits.Put(clearCode, codeSize);
            dict.clear();
            codeSize = minCodeSize + 1;
            nextCode = endCode + 1;
        }
        prefix = c;
    }
    bits.Put(prefix, codeSize);
    // The decoder adds an entry after this last code too; the end code must
    // be read at the width it then expects.
    if (nextCode == (1 << codeSize) && codeSize < 12)
        ++codeSize;
    bits.Put(endCode, codeSize);
    return bits.Finish();
}

QByteArray Encode(const QImage& image, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return fail(QStringLiteral("image is empty or too large for GIF"));

    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();

    QList<QRgb> palette;
    QHash<QRgb, int> slot;
    QByteArray indices;
    indices.resize(qsizetype(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] | 0xFF000000u;
            auto it = slot.constFind(c);
            int idx;
            if (it == slot.constEnd()) {
                if (palette.size() == 256)
                    return fail(QStringLiteral("image has more than 256 colours"));
                idx = int(palette.size());
                slot.insert(c, idx);
                palette.append(c);
            } else {
                idx = *it;
            }
            indices[qsizetype(y) * w + x] = char(idx);
        }
    }

    int tableBits = 1; // the table holds 2^tableBits entries
    while ((1 << tableBits) < palette.size())
        ++tableBits;
    // Two colours need one bit, but LZW in GIF starts at 2.
    const int minCodeSize = qMax(2, tableBits);

    QByteArray out("GIF89a");
    PutU16(out, w);
    PutU16(out, h);
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1))); // global table
    out.append('\0'); // background index
    out.append('\0'); // square pixels
    // Five colours give tableBits 3, so 8 entries, the last three black.
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }

    out.append(',');
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, w);
    PutU16(out, h);
    out.append('\0'); // no local table, not interlaced

    out.append(char(minCodeSize));
    const QByteArray stream = Lzw(indices, minCodeSize);
    // A length byte holds at most 255: 600 bytes become blocks of 255, 255 and 90, and the zero
    // after the loop ends them.
    for (qsizetype at = 0; at < stream.size(); at += 255) {
        const qsizetype n = qMin<qsizetype>(255, stream.size() - at);
        out.append(char(n));
        out.append(stream.constData() + at, n);
    }
    out.append('\0');
    out.append(';');
    return out;
}

} // namespace GifWriter
