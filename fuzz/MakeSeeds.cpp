// Writes the seed corpora of the sound and picture targets:
//   build-fuzz/bin/fuzz_make_seeds fuzz/corpus
// Small files of each kind the readers take, and a few that sit on their
// edges (a chunk of odd length, a length left open, a file cut short).
#include "SoundFixtures.h"
#include "resources/GifWriter.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace {

QDir gDir;

// The bytes of a literal, without its closing zero.
template <size_t N> QByteArray Raw(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}

void Put(const QString& name, const QByteArray& bytes)
{
    if (bytes.isEmpty() || !Fixtures::WriteBytes(gDir.filePath(name), bytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(gDir.filePath(name)));
        std::exit(1);
    }
}

void PutSound(const QString& name, double seconds, int rate, int channels, int format)
{
    const auto samples = Fixtures::Sine(seconds, rate, channels, 440, 0.5f);
    if (!Fixtures::WriteSound(gDir.filePath(name), samples, rate, channels, format)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(gDir.filePath(name)));
        std::exit(1);
    }
}

void AppendU16(QByteArray& out, quint32 v)
{
    out.append(char(v)).append(char(v >> 8));
}

void AppendU32(QByteArray& out, quint32 v)
{
    AppendU16(out, v);
    AppendU16(out, v >> 16);
}

QByteArray BigU32(quint32 v)
{
    QByteArray out;
    for (int i = 3; i >= 0; --i)
        out.append(char(v >> (8 * i)));
    return out;
}

void Sounds()
{
    PutSound(QStringLiteral("pcm16-mono.wav"), 0.05, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    PutSound(QStringLiteral("pcm16-stereo.wav"), 0.02, 22050, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    PutSound(QStringLiteral("u8-mono.wav"), 0.05, 11025, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    PutSound(QStringLiteral("pcm24-mono.wav"), 0.05, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    PutSound(QStringLiteral("float-stereo.wav"), 0.02, 8000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    PutSound(QStringLiteral("pcm16-4ch.wav"), 0.02, 8000, 4, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    PutSound(QStringLiteral("pcm16-3ch-ext.wav"), 0.02, 8000, 3, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16);
    PutSound(
        QStringLiteral("big-endian.wav"), 0.02, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG);
    PutSound(QStringLiteral("ima-adpcm.wav"), 0.1, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM);
    PutSound(QStringLiteral("ulaw.wav"), 0.05, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_ULAW);
    PutSound(QStringLiteral("mono.mp3"), 0.1, 8000, 1, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    PutSound(QStringLiteral("stereo.mp3"), 0.05, 44100, 2, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);

    // Rates at the ends of what a header can say: the resampler makes many
    // frames of one, or reads many for one.
    Put(QStringLiteral("rate-1hz.wav"), Fixtures::WavBytes(1, 1, 16, 64, 'x'));
    Put(QStringLiteral("rate-2ghz.wav"), Fixtures::WavBytes(2000000000, 2, 16, 256, 'y'));
    // A chunk of odd length (padded) before the samples.
    QByteArray odd = Fixtures::WavBytes(8000, 1, 16, 64, 'z');
    QByteArray list("LIST", 4);
    AppendU32(list, 3);
    list.append("abc\0", 4);
    odd.insert(12, list);
    QByteArray len; // the RIFF length, grown by the inserted chunk
    AppendU32(len, quint32(odd.size() - 8));
    odd.replace(4, 4, len);
    Put(QStringLiteral("odd-chunk.wav"), odd);
    // Sample data whose length a streaming writer left open.
    QByteArray open = Fixtures::WavBytes(8000, 1, 16, 128, 'o');
    open.replace(40, 4, QByteArray(4, '\xFF'));
    Put(QStringLiteral("open-length.wav"), open);
    // Cut inside the samples.
    Put(QStringLiteral("cut.wav"), Fixtures::WavBytes(8000, 2, 16, 400, 'c').left(200));

    // MIDI: notes, a tempo change, running status, a system exclusive
    // message, a note left sounding, two tracks, SMPTE time.
    Put(QStringLiteral("notes.mid"), Fixtures::Midi({ { 0, 480 }, { 240, 240 }, { 0, 960 } }));
    Put(QStringLiteral("slow.mid"), Fixtures::Midi({ { 0, 120 } }, 2000000, 480));
    Put(QStringLiteral("endless.mid"), Fixtures::EndlessMidi());
    const QByteArray track = Raw("\x00\xFF\x51\x03\x07\xA1\x20"
                                 "\x00\x90\x3C\x40"
                                 "\x60\x40\x40" // running status
                                 "\x60\xFF\x51\x03\x03\xD0\x90" // tempo change inside the track
                                 "\x00\xF0\x03\x7E\x09\xF7" // system exclusive
                                 "\x60\x80\x3C\x00"
                                 "\x00\xB0\x07\x64"
                                 "\x00\xE0\x00\x40"
                                 "\x00\xFF\x2F\x00");
    const QByteArray held = Raw("\x00\x91\x30\x50"
                                "\x83\x60\xC1\x05"
                                "\x00\xFF\x2F\x00");
    QByteArray twoTracks = Raw("MThd\0\0\0\x06\0\x01\0\x02\x00\x60");
    twoTracks += "MTrk" + BigU32(quint32(track.size())) + track;
    twoTracks += "MTrk" + BigU32(quint32(held.size())) + held;
    Put(QStringLiteral("two-tracks.mid"), twoTracks);
    QByteArray smpte = Raw("MThd\0\0\0\x06\0\0\0\x01\xE7\x28"); // 25 frames of 40 ticks
    smpte += "MTrk" + BigU32(quint32(held.size())) + held;
    Put(QStringLiteral("smpte.mid"), smpte);
}

// A BMP put together by hand: the file header, an info header of
// `infoSize` bytes, the palette (or colour masks) and the pixels.
QByteArray Bmp(int width, int height, int bits, int compression, const QByteArray& palette,
    const QByteArray& pixels, int infoSize = 40)
{
    QByteArray info;
    AppendU32(info, quint32(infoSize));
    AppendU32(info, quint32(width));
    AppendU32(info, quint32(height));
    AppendU16(info, 1);
    AppendU16(info, quint32(bits));
    AppendU32(info, quint32(compression));
    AppendU32(info, quint32(pixels.size()));
    AppendU32(info, 2835);
    AppendU32(info, 2835);
    AppendU32(info, bits <= 8 ? quint32(palette.size() / 4) : 0); // colours used
    AppendU32(info, 0);
    info.append(QByteArray(infoSize - info.size(), '\0'));
    QByteArray out("BM", 2);
    const int offset = 14 + info.size() + palette.size();
    AppendU32(out, quint32(offset + pixels.size()));
    AppendU32(out, 0);
    AppendU32(out, quint32(offset));
    return out + info + palette + pixels;
}

QByteArray Palette(int colours)
{
    QByteArray out;
    for (int i = 0; i < colours; ++i)
        out.append(char(i * 40)).append(char(255 - i * 30)).append(char(i * 70)).append('\0');
    return out;
}

QImage Sample(QImage::Format format, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(20, 60, 120));
    p.fillRect(0, 0, width / 2, height / 2, QColor(250, 200, 10));
    p.fillRect(width / 2, height / 2, width / 2, height / 2, Qt::white);
    p.end();
    return image.convertToFormat(format);
}

QByteArray Saved(const QImage& image, const char* format, int quality = -1, bool progressive = false,
    bool optimized = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.setOptimizedWrite(optimized);
    return writer.write(image) ? buffer.data() : QByteArray();
}

void Pictures()
{
    Put(QStringLiteral("rgb24.bmp"), Saved(Sample(QImage::Format_RGB32, 6, 4), "bmp"));
    Put(QStringLiteral("argb32.bmp"), Saved(Sample(QImage::Format_ARGB32, 4, 3), "bmp"));
    Put(QStringLiteral("indexed8.bmp"), Saved(Sample(QImage::Format_Indexed8, 5, 3), "bmp"));
    Put(QStringLiteral("mono.bmp"), Saved(Sample(QImage::Format_Mono, 32, 2), "bmp"));
    // Run-length coded rows, 8 and 4 bits: a run, the end of a row, literal
    // pixels, the end of the picture.
    Put(QStringLiteral("rle8.bmp"),
        Bmp(4, 2, 8, 1, Palette(4), Raw("\x04\x01\x00\x00\x00\x04\x00\x01\x02\x03\x00\x01")));
    Put(QStringLiteral("rle4.bmp"),
        Bmp(4, 2, 4, 2, Palette(3), Raw("\x04\x12\x00\x00\x00\x04\x12\x21\x00\x01")));
    // Rows from the top (negative height), 24 bits.
    Put(QStringLiteral("top-down.bmp"),
        Bmp(2, -2, 24, 0, {}, Raw("\x00\x00\xFF\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00")));
    // 16 bits through colour masks (5-6-5).
    QByteArray masks;
    AppendU32(masks, 0xF800);
    AppendU32(masks, 0x07E0);
    AppendU32(masks, 0x001F);
    Put(QStringLiteral("rgb565.bmp"), Bmp(2, 2, 16, 3, masks, Raw("\x00\xF8\xE0\x07\x1F\x00\xFF\xFF")));
    // The oldest header: 12 bytes, three-byte palette entries.
    QByteArray core("BM", 2);
    AppendU32(core, 14 + 12 + 6 + 4);
    AppendU32(core, 0);
    AppendU32(core, 14 + 12 + 6);
    AppendU32(core, 12);
    AppendU16(core, 2);
    AppendU16(core, 1);
    AppendU16(core, 1);
    AppendU16(core, 1);
    core.append("\x00\x00\x00\xFF\xFF\xFF\x80\x00\x00\x00", 10);
    Put(QStringLiteral("core-header.bmp"), core);

    QString error;
    Put(QStringLiteral("four-colours.gif"), GifWriter::Encode(Sample(QImage::Format_RGB32, 6, 4), &error));
    QImage many(16, 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        many.setPixel(i % 16, i / 16, qRgb(i, 255 - i, (i * 7) & 0xFF));
    Put(QStringLiteral("256-colours.gif"), GifWriter::Encode(many, &error));

    Put(QStringLiteral("baseline.jpg"), Saved(Sample(QImage::Format_RGB32, 8, 8), "jpeg", 50));
    Put(QStringLiteral("grey.jpg"), Saved(Sample(QImage::Format_Grayscale8, 8, 8), "jpeg", 30));
    Put(QStringLiteral("progressive.jpg"), Saved(Sample(QImage::Format_RGB32, 16, 8), "jpeg", 40, true));
    Put(QStringLiteral("optimized.jpg"), Saved(Sample(QImage::Format_RGB32, 9, 7), "jpeg", 20, false, true));
    // Pictures the panel refuses: another format, and no picture at all.
    Put(QStringLiteral("refused.png"), Saved(Sample(QImage::Format_RGB32, 4, 4), "png"));
    Put(QStringLiteral("text.bmp"), QByteArray("not a picture\n"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const char* name : { "sounddecode", "panelpicture" })
        root.mkpath(QString::fromLatin1(name));
    gDir = QDir(root.filePath(QStringLiteral("sounddecode")));
    Sounds();
    gDir = QDir(root.filePath(QStringLiteral("panelpicture")));
    Pictures();
    return 0;
}
