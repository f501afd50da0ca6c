#pragma once
// The operation panel's place against the window manager: at the bottom
// right corner of the free area or at a restored place, by its outer frame,
// kept there while the window manager frames it. The screens and the frame
// extents come through IDesk, so the rules are tested against fake ones.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QWidget;
class frmCtl;

struct DeskScreen {
    QRect geometry;
    QRect available; // without docks and panels
};

class IDesk {
public:
    // Watches while it lives.
    class Watch {
    public:
        virtual ~Watch() = default;
    };

    virtual ~IDesk() = default;
    virtual std::vector<DeskScreen> Screens() const = 0;
    // The screen `window` is on, or the primary one; none without screens.
    virtual std::optional<DeskScreen> ScreenOf(const QWidget& window) const = 0;
    // The frame the window manager has announced for `window`; zero when none.
    virtual QMargins AnnouncedFrame(const QWidget& window) const = 0;
    // The same, waiting up to `limit` for an answer still to come.
    virtual QMargins AwaitFrame(const QWidget& window, std::chrono::milliseconds limit) const = 0;
    // Calls `changed` whenever the window manager announces a new frame.
    virtual std::unique_ptr<Watch> WatchFrame(const QWidget& window, std::function<void()> changed) const = 0;
};

// The desk of this process: Qt's screens and the X11 frame extents.
class SystemDesk : public IDesk {
public:
    std::vector<DeskScreen> Screens() const override;
    std::optional<DeskScreen> ScreenOf(const QWidget& window) const override;
    QMargins AnnouncedFrame(const QWidget& window) const override;
    QMargins AwaitFrame(const QWidget& window, std::chrono::milliseconds limit) const override;
    std::unique_ptr<Watch> WatchFrame(const QWidget& window, std::function<void()> changed) const override;
};

class PanelPlacement {
public:
    PanelPlacement(frmCtl& panel, const IDesk& desk);
    ~PanelPlacement();

    // Before the panel is first shown: the frame it will get, waited for a
    // moment (shown before that, it would be framed off its place and moved).
    void AwaitFrame(std::chrono::milliseconds limit);
    // The panel's frame, or the one the window manager said it will add.
    QMargins Frame();
    // The panel's frame to `at`, framed yet or with that `frame` to come.
    void MoveFrameTo(QPoint at, const QMargins& frame);
    // A restored place of the panel with its preview open, kept on the screen
    // from the right as opening the preview there would keep it.
    QPoint OpenOnScreen(QPoint at);
    // A restored place: kept on the screen when open, by the outer frame.
    void PlaceRestored(QPoint at);
    // The panel's frame to the bottom right corner of its screen's free area.
    void PlaceAtCorner();
    // Places the panel now and again while the window manager frames it,
    // until the user moves it or the start-up period ends.
    void KeepPlaced(std::function<void()> place);
    // Where KeepPlaced last put the panel.
    QPoint PlacedAt() const { return placedAt_; }

    // Enough of `window` on some screen to take hold of it with the mouse.
    bool OnSomeScreen(const QRect& window) const;
    // The free area of the screen `window` is on.
    QRect FreeArea(const QWidget& window) const;

private:
    frmCtl& panel_;
    const IDesk& desk_;
    QPoint placedAt_;
    QSize placedOuter_;
    // By the window manager, before it framed the panel: read once, and again
    // after it announces the frame anew.
    std::optional<QMargins> announcedFrame_;
    std::unique_ptr<QObject> keeper_; // the current PlaceKeeper
};
