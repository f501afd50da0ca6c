// Build step: writes pictures as C++ arrays of their pixels.
//   n47_embed_image OUT.cpp NAME=FILE [NAME=FILE ...]
// Pictures with a colour table stay 8-bit indexed; others become ARGB32. A
// FILE under :/qt-project.org/ is one of the widget style's own pictures.
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QStyleFactory>
#include <QTextStream>

#include <cstdio>

namespace {

bool Write(QTextStream& out, const QString& name, const QString& path)
{
    QImage img(path);
    if (img.isNull()) {
        std::fprintf(stderr, "n47_embed_image: cannot read %s\n", qPrintable(path));
        return false;
    }
    // A picture of at most 256 colours is kept as 8-bit indexes into them.
    img = img.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> table;
    for (int y = 0; y < img.height() && table.size() <= 256; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width() && table.size() <= 256; ++x)
            if (!table.contains(line[x]))
                table.append(line[x]);
    }
    const bool indexed = table.size() <= 256;
    if (indexed) {
        const QImage full = img;
        img = full.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
        if (img.convertToFormat(QImage::Format_ARGB32) != full) {
            std::fprintf(stderr, "n47_embed_image: %s changed when indexed\n", qPrintable(path));
            return false;
        }
    }
    out << "alignas(4) const unsigned char " << name << "Bits[] = {";
    const qsizetype size = img.sizeInBytes();
    const uchar* bits = img.constBits();
    for (qsizetype i = 0; i < size; ++i)
        out << (i % 24 == 0 ? "\n" : "") << bits[i] << ',';
    out << "\n};\n";
    const QList<QRgb> colours = img.colorTable();
    if (indexed) {
        out << "const unsigned int " << name << "Colours[] = {";
        for (QRgb c : colours)
            out << "\n0x" << QString::number(c, 16) << "u,";
        out << "\n};\n";
    }
    out << "} // namespace\n\nconst EmbeddedImage EmbeddedImages::" << name << " { " << img.width() << ", "
        << img.height() << ", " << img.bytesPerLine()
        << ", QImage::" << (indexed ? "Format_Indexed8" : "Format_ARGB32") << ", " << name << "Bits, "
        << (indexed ? name + QStringLiteral("Colours") : QStringLiteral("nullptr")) << ", "
        << (indexed ? colours.size() : 0) << " };\n\nnamespace {\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: n47_embed_image OUT.cpp NAME=FILE...\n");
        return 2;
    }
    // The style's pictures are resources of the widgets library, there once
    // the library is loaded.
    (void)QStyleFactory::keys();
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&file);
    out << "// Made by n47_embed_image at build time.\n#include \"resources/EmbeddedImage.h\"\n\nnamespace "
           "{\n";
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const qsizetype eq = arg.indexOf(u'=');
        if (eq <= 0 || !Write(out, arg.left(eq), arg.mid(eq + 1)))
            return 1;
    }
    out << "} // namespace\n";
    out.flush();
    return file.commit() ? 0 : 1;
}
