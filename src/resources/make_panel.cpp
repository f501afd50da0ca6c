// Draws the built-in board panel and writes it as GIF (and optionally PNG),
// or the application icon as PNG.
// Run by hand when the picture changes:  n47_make_panel panel.gif [preview.png]
// and for the application icon:          n47_make_panel --icon icon.png
// The build draws the installed icons:    n47_make_panel --icons DIR NAME
// (DIR/16x16/apps/NAME.png ... DIR/256x256/apps/NAME.png)
#include "resources/GifWriter.h"
#include "resources/PanelDrawing.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--icon") == 0) {
        if (!DrawIcon().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "n47_make_panel: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc == 4 && qstrcmp(argv[1], "--icons") == 0) {
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
            const QString sub = QStringLiteral("%1x%1/apps").arg(size);
            const QString file
                = dir.filePath(sub + u'/' + QString::fromLocal8Bit(argv[3]) + QStringLiteral(".png"));
            if (!dir.mkpath(sub) || !DrawIcon(size).save(file, "PNG")) {
                std::fprintf(stderr, "n47_make_panel: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
        return 0;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr,
            "usage: n47_make_panel OUT.gif [PREVIEW.png]\n"
            "       n47_make_panel --icon OUT.png\n"
            "       n47_make_panel --icons DIR NAME\n");
        return 2;
    }
    const QImage img = DrawPanel();
    QString error;
    const QByteArray gif = GifWriter::Encode(img, &error);
    if (gif.isEmpty()) {
        std::fprintf(stderr, "n47_make_panel: %s\n", qPrintable(error));
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(gif) != gif.size() || !out.commit()) {
        std::fprintf(stderr, "n47_make_panel: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2 && !img.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "n47_make_panel: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
