#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <chrono>
#include <functional>

class QWidget;

// Asks the window manager for the frame it will give the top-level `window`
// (EWMH _NET_REQUEST_FRAME_EXTENTS), making the window's native window for
// that. It answers by setting the window's frame extents, in a moment: ask
// early, read with KnownFrameExtents when the window is to be placed.
void RequestFrameExtents(QWidget* window);
// The frame extents the window manager has set on the window (left, top,
// right, bottom), asked for or given; zero without a window manager, before
// it has answered, or off X11. One round trip to the X server.
QMargins KnownFrameExtents(const QWidget* window);
// The same, waiting up to `limit` for the answer to RequestFrameExtents when
// the window manager says it answers such requests and has not yet: a window
// shown before the answer is framed where the place left no room for the
// frame, and moved once the frame is known.
QMargins AwaitFrameExtents(const QWidget* window, std::chrono::milliseconds limit);

// Tells when the window manager sets or changes the frame extents of a
// window (_NET_FRAME_EXTENTS). The toolkit reads the frame anew then but
// sends the widget no event, so a place that depends on the frame's size
// would otherwise be taken again only at the next move or timer.
// `changed` runs before the toolkit has handled the event: queue what reads
// the frame. Does nothing off X11.
class FrameExtentsWatch : public QAbstractNativeEventFilter {
public:
    FrameExtentsWatch(const QWidget* window, std::function<void()> changed);
    ~FrameExtentsWatch() override;
    FrameExtentsWatch(const FrameExtentsWatch&) = delete;
    FrameExtentsWatch& operator=(const FrameExtentsWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget* window_;
    std::function<void()> changed_;
    unsigned atom_ = 0; // none off X11
};
