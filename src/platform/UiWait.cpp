#include "platform/UiWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace {

int g_depth = 0;

bool IsUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Close: // a close request would re-enter shut-down mid-wait
        return true;
    default:
        return false;
    }
}

class InputEater : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (IsUserInput(event->type())) {
            if (event->type() == QEvent::Close)
                event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

class Guard {
public:
    Guard()
    {
        if (g_depth++ == 0 && QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(&eater_);
    }
    ~Guard()
    {
        if (--g_depth == 0 && QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(&eater_);
    }

private:
    InputEater eater_;
};

} // namespace

namespace UiWait {

void WaitWithoutInputUntil(const std::function<bool()>& done, int maxMs)
{
    if (!QCoreApplication::instance())
        return;
    Guard guard;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if ((done && done()) || (maxMs >= 0 && clock.elapsed() >= maxMs))
            loop.quit();
    });
    if ((done && done()) || maxMs == 0)
        return;
    poll.start();
    loop.exec();
}

void WaitWithoutInput(int ms)
{
    if (ms <= 0)
        return;
    WaitWithoutInputUntil(nullptr, ms);
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool IsWaiting()
{
    return g_depth > 0;
}

} // namespace UiWait
