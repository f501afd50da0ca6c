// The built-in panel picture and the GIF writer that produced it.
#include "resources/EmbeddedImage.h"
#include "resources/GifWriter.h"
#include "resources/PanelDrawing.h"
#include "resources/PanelLayout.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTest>

namespace {

QImage DecodeGif(const QByteArray& bytes, QString* error = nullptr)
{
    QBuffer buf;
    buf.setData(bytes);
    QImageReader reader(&buf, "gif");
    const QImage img = reader.read();
    if (error)
        *error = reader.errorString();
    return img.convertToFormat(QImage::Format_RGB32);
}

// A strict decoder of one LZW code stream: it must end with the end code,
// read at the width the decoder expects, followed only by padding bits.
// Returns the indices, or an empty array and a reason.
QByteArray StrictLzwDecode(const QByteArray& stream, int minCodeSize, QString* why)
{
    const int clearCode = 1 << minCodeSize, endCode = clearCode + 1;
    qsizetype bitPos = 0;
    auto read = [&](int width, int* code) {
        if (bitPos + width > stream.size() * 8)
            return false;
        int v = 0;
        for (int i = 0; i < width; ++i, ++bitPos)
            v |= ((quint8(stream[bitPos / 8]) >> (bitPos % 8)) & 1) << i;
        *code = v;
        return true;
    };
    QList<QByteArray> table;
    auto reset = [&] {
        table.clear();
        for (int i = 0; i < clearCode; ++i)
            table.append(QByteArray(1, char(i)));
        table.append(QByteArray()); // clear
        table.append(QByteArray()); // end
    };
    reset();
    int width = minCodeSize + 1;
    QByteArray out, prev;
    for (;;) {
        int code;
        if (!read(width, &code)) {
            *why = QStringLiteral("stream ends without the end code");
            return {};
        }
        if (code == clearCode) {
            reset();
            width = minCodeSize + 1;
            prev.clear();
            continue;
        }
        if (code == endCode)
            break;
        QByteArray entry;
        if (code < table.size() && code != clearCode && code != endCode)
            entry = table[code];
        else if (code == table.size() && !prev.isEmpty())
            entry = prev + prev[0];
        else {
            *why = QStringLiteral("bad code %1 at bit %2").arg(code).arg(bitPos);
            return {};
        }
        out += entry;
        if (!prev.isEmpty() && table.size() < 4096)
            table.append(prev + entry[0]);
        if (table.size() == (1 << width) && width < 12)
            ++width;
        prev = entry;
    }
    if (stream.size() * 8 - bitPos >= 8) {
        *why = QStringLiteral("bytes after the end code");
        return {};
    }
    return out;
}

// Pixel-exact comparison; the first difference as a readable message.
QString FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("size %1x%2 vs %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u))
                return QStringLiteral("pixel %1,%2").arg(x).arg(y);
    return {};
}

} // namespace

class TestPanelPicture : public QObject {
    Q_OBJECT
private slots:
    void builtInPanelLoads();
    void builtInPanelIsWhatTheGeneratorDraws();
    void iconIsWhatTheGeneratorDraws();
    void embeddedPicturesAreTheFiles();
    void stripsLieUnderCellsAndLabels();
    void writerRoundTrip_data();
    void writerRoundTrip();
    void writerEveryStreamLength_data();
    void writerEveryStreamLength();
    void writerRefusesTooManyColours();
};

void TestPanelPicture::builtInPanelLoads()
{
    QImageReader reader(QStringLiteral(":/n47/panel.gif"));
    QCOMPARE(reader.format(), QByteArray("gif"));
    const QImage img = reader.read();
    QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(img.size(), QSize(PanelLayout::Width, PanelLayout::Height));
}

// Catches a panel.gif left stale after a change to the drawing.
void TestPanelPicture::builtInPanelIsWhatTheGeneratorDraws()
{
    QFile file(QStringLiteral(":/n47/panel.gif"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), GifWriter::Encode(DrawPanel()));
}

void TestPanelPicture::iconIsWhatTheGeneratorDraws()
{
    const QImage icon(QStringLiteral(":/n47/icon.png"));
    QCOMPARE(icon.size(), QSize(64, 64));
    QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32), DrawIcon());
}

// The pixels compiled in for the windows are the files' own, pixel for pixel.
void TestPanelPicture::embeddedPicturesAreTheFiles()
{
    const QImage panel = EmbeddedImages::panel.Image();
    QCOMPARE(panel.format(), QImage::Format_Indexed8);
    const QImage file = QImage(QStringLiteral(":/n47/panel.gif")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(panel.convertToFormat(QImage::Format_ARGB32), file);
    // What the board draws: the same colours, opaque, over the compiled-in
    // pixels themselves rather than a copy in the window's format.
    const QImage drawn = EmbeddedImages::panel.Opaque();
    QCOMPARE(drawn.format(), QImage::Format_Indexed8);
    QCOMPARE(drawn.constBits(), EmbeddedImages::panel.bits);
    QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32), file);
    QVERIFY(!drawn.hasAlphaChannel());
    QCOMPARE(EmbeddedImages::icon.Image().convertToFormat(QImage::Format_ARGB32),
        QImage(QStringLiteral(":/n47/icon.png")).convertToFormat(QImage::Format_ARGB32));
}

// Every digit strip is the cells' grey with unlit segments, every label strip
// black, each at its control's place; just outside them the picture differs.
void TestPanelPicture::stripsLieUnderCellsAndLabels()
{
    const QImage img = QImage(QStringLiteral(":/n47/panel.gif")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!img.isNull());
    const QRgb grey = qRgb(128, 128, 128);
    const QRgb unlit = qRgb(150, 150, 150);
    const QRgb black = qRgb(0, 0, 0);
    auto at = [&](int x, int y) { return img.pixel(x, y) | 0xFF000000u; };

    for (int k = 1; k <= 126; ++k) {
        const QRect cell = PanelLayout::CellRect(k);
        const QRect label = PanelLayout::LabelRect(k);
        QCOMPARE(cell.size(), QSize(52, 20));
        QCOMPARE(label.size(), QSize(52, 16));
        // Row 5 labels overlap their cells by one pixel; the cell wins there.
        // Corners of the digit strip are ground, the strip has unlit segments.
        for (QPoint p : { cell.topLeft(), cell.topRight(), cell.bottomLeft(), cell.bottomRight() })
            QVERIFY2(at(p.x(), p.y()) == grey, qPrintable(QStringLiteral("cell %1").arg(k)));
        int segments = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                segments += at(x, y) == unlit;
        QVERIFY2(segments > 4 * 20, qPrintable(QStringLiteral("cell %1: %2").arg(k).arg(segments)));
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                if (!cell.contains(x, y))
                    QVERIFY2(at(x, y) == black,
                        qPrintable(QStringLiteral("label %1 at %2,%3").arg(k).arg(x).arg(y)));
        QVERIFY(at(cell.left() - 1, cell.top() + 5) != grey);
        QVERIFY(at(cell.left() + 5, cell.bottom() + 1) != grey);
    }
    QCOMPARE(PanelLayout::CellRect(1).topLeft(), QPoint(19, 38));
    QCOMPARE(PanelLayout::CellRect(126).topLeft(), QPoint(944, 262));
    QCOMPARE(PanelLayout::LabelRect(1).topLeft(), QPoint(21, 23));
    QCOMPARE(PanelLayout::CellRect(22).topLeft(), QPoint(183, 76));
    // Housing at the corners is pale grey.
    QVERIFY(qGray(at(3, 150)) > 180);
    QVERIFY(qGray(at(1010, 300)) > 120);
}

void TestPanelPicture::writerRoundTrip_data()
{
    QTest::addColumn<QImage>("image");
    auto make = [](int w, int h, auto colourOf) {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, colourOf(x, y));
        return img;
    };
    QTest::newRow("one pixel") << make(1, 1, [](int, int) { return qRgb(1, 2, 3); });
    QTest::newRow("one colour, long runs") << make(700, 300, [](int, int) { return qRgb(9, 9, 9); });
    QTest::newRow("two colours") << make(
        17, 5, [](int x, int y) { return (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); });
    QTest::newRow("three colours, table of four")
        << make(31, 7, [](int x, int) { return qRgb(x % 3 * 100, 0, 0); });
    QRandomGenerator rng(47);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours << qRgb(i, 255 - i, (i * 7) & 0xFF);
    // Noise fills the 4096-code dictionary many times over (clear codes).
    QTest::newRow("256 colours, noise")
        << make(400, 300, [&](int, int) { return colours[rng.bounded(256)]; });
    QTest::newRow("17 colours, noise") << make(333, 211, [&](int, int) { return colours[rng.bounded(17)]; });
    QTest::newRow("gradient") << make(256, 64, [&](int x, int y) { return colours[(x + y / 8) & 0xFF]; });
}

void TestPanelPicture::writerRoundTrip()
{
    QFETCH(QImage, image);
    QString error;
    const QByteArray gif = GifWriter::Encode(image, &error);
    QVERIFY2(!gif.isEmpty(), qPrintable(error));
    QVERIFY(gif.startsWith("GIF89a"));
    QVERIFY(gif.endsWith(';'));
    const QImage back = DecodeGif(gif, &error);
    QVERIFY2(!back.isNull(), qPrintable(error));
    const QString diff = FirstDifference(image, back);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestPanelPicture::writerEveryStreamLength_data()
{
    QTest::addColumn<int>("colours");
    QTest::newRow("4 colours, codes from 3 bits") << 4;
    QTest::newRow("256 colours, codes from 9 bits") << 256;
}

// The code width grows on the decoder's schedule, also when the stream ends
// right at a width change: every length up to past the 12-bit switch.
void TestPanelPicture::writerEveryStreamLength()
{
    QFETCH(int, colours);
    QRandomGenerator rng { quint32(colours) };
    QImage row(3000, 1, QImage::Format_RGB32);
    for (int x = 0; x < row.width(); ++x) {
        const int i = int(rng.bounded(quint32(colours)));
        row.setPixel(x, 0, qRgb(i, i ^ 0x55, 255 - i)); // red is the palette index
    }
    // Qt's decoder stops at the last pixel and forgives a bad end; the strict
    // one does not.
    const int minCodeSize = colours == 4 ? 2 : 8;
    for (int n = 1; n <= row.width(); ++n) {
        QByteArray indices(n, '\0');
        for (int x = 0; x < n; ++x)
            indices[x] = char(qRed(row.pixel(x, 0)));
        QString why;
        const QByteArray decoded = StrictLzwDecode(GifWriter::Lzw(indices, minCodeSize), minCodeSize, &why);
        QVERIFY2(decoded == indices, qPrintable(QStringLiteral("length %1: %2").arg(n).arg(why)));

        const QImage image = row.copy(0, 0, n, 1);
        const QImage back = DecodeGif(GifWriter::Encode(image));
        const QString diff = FirstDifference(image, back);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("length %1: %2").arg(n).arg(diff)));
    }
}

void TestPanelPicture::writerRefusesTooManyColours()
{
    QImage img(257, 1, QImage::Format_RGB32);
    for (int x = 0; x < 257; ++x)
        img.setPixel(x, 0, qRgb(x & 0xFF, x >> 8, 0));
    QString error;
    QVERIFY(GifWriter::Encode(img, &error).isEmpty());
    QVERIFY(error.contains(QStringLiteral("256")));
    QVERIFY(GifWriter::Encode(QImage(), &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestPanelPicture)
#include "TestPanelPicture.moc"
