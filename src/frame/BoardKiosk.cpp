/*
 * Moves the board window into a black full-screen window and back out again. Enter saves the
 * board's place and zoom, makes the board a child of the new window, scales it by FitZoom and
 * centres it; Leave undoes this. Holding window_ is what counts as active, so a second Enter or
 * Leave does nothing. The board is only referenced and must outlive this object, whose destructor
 * may still call Leave.
 */
#include "frame/BoardKiosk.h"

#include "frame/Form1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The black surround. Closed by the window manager, it gives the board back.
class KioskWindow : public QWidget {
public:
    explicit KioskWindow(BoardKiosk& kiosk)
        : kiosk_(kiosk)
    {
        setObjectName(QStringLiteral("BoardKiosk"));
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        setAutoFillBackground(true);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Refused because Leave must first take the board out, and then disposes of the window
        // itself.
        event->ignore();
        kiosk_.Leave();
    }

private:
    BoardKiosk& kiosk_;
};

} // namespace

BoardKiosk::BoardKiosk(Form1& board)
    : board_(board)
{
}

BoardKiosk::~BoardKiosk()
{
    if (Active())
        Leave();
}

double BoardKiosk::FitZoom(const QSize& board, const QSize& area)
{
    if (board.isEmpty() || area.isEmpty())
        return 1.0;
    // The smaller ratio wins: 800 x 600 on 1920 x 1080 gives min(2.4, 1.8) = 1.8.
    return std::min(double(area.width()) / board.width(), double(area.height()) / board.height());
}

QScreen* BoardKiosk::ChooseScreen(const QString& which, const QScreen* besides)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return nullptr;
    if (!which.isEmpty()) {
        bool number = false;
        const int n = which.toInt(&number);
        // A number is taken as an index only, never tried as a screen's name.
        if (number)
            return n >= 0 && n < screens.size() ? screens[n] : nullptr;
        for (QScreen* s : screens)
            if (s->name() == which)
                return s;
        return nullptr;
    }
    for (QScreen* s : screens)
        if (s != besides)
            return s;
    return screens.first();
}

void BoardKiosk::Enter(QScreen* screen)
{
    if (Active() || !screen)
        return;
    place_ = board_.pos();
    zoom_ = board_.Zoom();
    auto window = std::make_unique<KioskWindow>(*this);
    window->setWindowTitle(board_.windowTitle());
    window->setWindowIcon(board_.windowIcon());
    const QRect area = screen->geometry();
    window->setGeometry(area);
    window->setScreen(screen);
    board_.hide();
    board_.setParent(window.get(), Qt::Widget);
    board_.SetZoom(FitZoom(QSize(Form1::kClientWidth, Form1::kClientHeight), area.size()));
    // After SetZoom, since centring needs the zoomed size.
    board_.move((area.width() - board_.width()) / 2, (area.height() - board_.height()) / 2);
    board_.show();
    window_ = std::move(window);
    window_->showFullScreen();
    window_->activateWindow();
}

void BoardKiosk::Leave()
{
    if (!Active())
        return;
    board_.hide();
    // Must come before the window is deleted, or the board would be destroyed as its child.
    board_.setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    board_.SetZoom(zoom_);
    board_.move(place_);
    board_.ApplyRegion();
    board_.show();
    // Deleted once its events are done: Leave may be called from one of them.
    window_.release()->deleteLater();
}
