// Anchor of the n47-render benchmark: the least an offscreen Qt program does
// to write a picture of the board's size, the board's 126 cell boxes filled
// and one line of Japanese text in the board's face.
//   n47_bare_png OUT.png
#include "platform/Typefaces.h"
#include "resources/PanelLayout.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Typefaces::Install();
    QImage image(1018, 305, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    {
        QPainter p(&image);
        for (int k = 1; k <= 126; ++k)
            p.fillRect(PanelLayout::CellRect(k), QColor(248, 210, 114));
        QFont font(Typefaces::Face(QStringLiteral("ＭＳ Ｐゴシック")));
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.drawText(8, 24, QStringLiteral("整理券 1 2 3 運賃 220 円"));
    }
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
