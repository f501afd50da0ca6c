#include "platform/UiWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

int g_depth = 0;
// Close requests that came while input was held off, with a copy of the
// event for a window (the window system's request); made again afterwards.
struct HeldClose {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
};
std::vector<HeldClose> g_heldCloses;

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
        return true;
    default:
        return false;
    }
}

class InputEater : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            // Answering now would re-enter shut-down mid-wait; hold it.
            event->ignore();
            const bool known = std::any_of(g_heldCloses.begin(), g_heldCloses.end(),
                [watched](const HeldClose& h) { return h.target == watched; });
            if (!known)
                g_heldCloses.push_back(
                    { watched, watched->isWindowType() ? std::unique_ptr<QEvent>(event->clone()) : nullptr });
            return true;
        }
        if (IsUserInput(event->type()))
            return true;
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
        if (--g_depth != 0 || !QCoreApplication::instance())
            return;
        QCoreApplication::instance()->removeEventFilter(&eater_);
        // Each held request is made again once control is back in the main
        // loop: the window system's as the same event to its window, a
        // widget's as a call of its close().
        std::vector<HeldClose> held;
        held.swap(g_heldCloses);
        for (HeldClose& h : held) {
            if (!h.target)
                continue;
            if (h.event) {
                h.event->setAccepted(true);
                QCoreApplication::postEvent(h.target.data(), h.event.release());
            } else {
                QMetaObject::invokeMethod(h.target.data(), "close", Qt::QueuedConnection);
            }
        }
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
    if (!QCoreApplication::instance())
        return;
    // Repaints and timers run; input from the window system stays queued for
    // the main loop, and input already posted is dropped as in the waits.
    Guard guard;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool IsWaiting()
{
    return g_depth > 0;
}

} // namespace UiWait
