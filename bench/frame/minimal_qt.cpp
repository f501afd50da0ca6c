// Baseline for the frame benchmarks: the least a Qt Widgets program does to
// put two windows on the screen, the board's size and the panel's. A step key
// (Right) repaints the area of the board's 126 cells with plain fills, as the
// least a step can cost.
#include "resources/PanelLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace {

class Board : public QWidget {
public:
    Board()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setWindowTitle(QStringLiteral("minimal board"));
        setFixedSize(1018, 305);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Right)
            return QWidget::keyPressEvent(event);
        ++step_;
        for (int k = 1; k <= 126; ++k)
            update(PanelLayout::CellRect(k));
    }
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), QColor(192, 192, 192));
        const QColor cell = step_ % 2 ? QColor(248, 210, 114) : QColor(128, 128, 128);
        for (int k = 1; k <= 126; ++k)
            if (event->region().intersects(PanelLayout::CellRect(k)))
                p.fillRect(PanelLayout::CellRect(k), cell);
    }

private:
    int step_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Board board;
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("minimal panel"));
    panel.setFixedSize(353, 173);
    panel.show();
    board.show();
    return app.exec();
}
