#pragma once
// Full screen: the board alone on a whole screen, scaled to fill it with its
// aspect kept, on a black surround, for an exhibit or a second monitor. The
// panel stays where it is; its keys go on working.
#include <QPoint>
#include <QString>

#include <memory>

class Form1;
class QScreen;
class QSize;
class QWidget;

class BoardKiosk {
public:
    explicit BoardKiosk(Form1& board);
    ~BoardKiosk();

    bool Active() const { return window_ != nullptr; }
    // The board full screen on `screen`; back as it was.
    void Enter(QScreen* screen);
    void Leave();

    // The largest zoom at which the board fits into `area`.
    static double FitZoom(const QSize& board, const QSize& area);
    // The screen `which` names (its number from 0, or its name); with none
    // named, a screen other than `besides` when there is one. Null when the
    // name fits no screen.
    static QScreen* ChooseScreen(const QString& which, const QScreen* besides);

private:
    Form1& board_;
    std::unique_ptr<QWidget> window_;
    QPoint place_; // the board's place and zoom before
    double zoom_ = 1.0;
};
