// Baseline for the frame benchmarks: the least a Qt Widgets program does to
// put two windows on the screen, the board's size and the panel's. A step key
// (Right) repaints the area of the board's 126 cells with plain fills, as the
// least a step can cost.
// With --text, each window also shows one label of Japanese text in the faces
// N47 uses, bold at the board's size: the least a program that shows such text
// does at start (the font configuration, the font list, the faces and their
// shaping), for comparison only.
// N47_BENCH_ZOOM=PERCENT makes the board and its cell boxes that much larger,
// as N47's board at that zoom.
#include "platform/Typefaces.h"
#include "resources/PanelLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

double Zoom()
{
    static const double zoom = qEnvironmentVariableIsSet("N47_BENCH_ZOOM")
        ? std::max(1, qEnvironmentVariableIntValue("N47_BENCH_ZOOM")) / 100.0
        : 1.0;
    return zoom;
}

// A box of the board at the zoom, rounded as N47 rounds it.
QRect Zoomed(const QRect& r)
{
    const auto z = [](int v) { return int(std::lround(v * Zoom())); };
    return QRect(z(r.x()), z(r.y()), z(r.width()), z(r.height()));
}

QRect CellBox(int k)
{
    return Zoomed(PanelLayout::CellRect(k));
}

class Board : public QWidget {
public:
    Board()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setWindowTitle(QStringLiteral("minimal board"));
        setFixedSize(Zoomed(QRect(0, 0, 1018, 305)).size());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Right)
            return QWidget::keyPressEvent(event);
        ++step_;
        for (int k = 1; k <= 126; ++k)
            update(CellBox(k));
    }
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), QColor(192, 192, 192));
        const QColor cell = step_ % 2 ? QColor(248, 210, 114) : QColor(128, 128, 128);
        for (int k = 1; k <= 126; ++k)
            if (event->region().intersects(CellBox(k)))
                p.fillRect(CellBox(k), cell);
    }

private:
    int step_ = 0;
};

QFont Face(const QString& family)
{
    QFont font(Typefaces::Face(family));
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

} // namespace

int main(int argc, char** argv)
{
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    Board board;
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("minimal panel"));
    panel.setFixedSize(353, 173);
    if (text) {
        Typefaces::Install();
        auto* label = new QLabel(QStringLiteral("整理券 1 2 3 運賃 220 円"), &board);
        label->setFont(Face(QStringLiteral("ＭＳ Ｐゴシック")));
        label->move(8, 8);
        auto* button = new QPushButton(QStringLiteral("リセット"), &panel);
        button->setFont(Face(QStringLiteral("ＭＳ ゴシック")));
        button->move(8, 8);
    }
    panel.show();
    board.show();
    return app.exec();
}
