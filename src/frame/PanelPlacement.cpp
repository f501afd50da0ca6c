/*
 * Puts the panel at a place measured by its outer frame, although that frame may be added only
 * after the window is shown. PanelPlacement works out positions from the toolkit's frame or,
 * before there is one, from the margins announced through IDesk. KeepPlaced runs a placing
 * function, notes the resulting size and position, and hands both to a PlaceKeeper, which repeats
 * the placing when the outer size changes. The announced margins are cached and dropped at each
 * new announcement, so a repeated placing reads them afresh.
 */
#include "frame/PanelPlacement.h"

#include "frame/FrameExtents.h"
#include "frame/frmCtl.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

DeskScreen Of(const QScreen& screen)
{
    return { screen.geometry(), screen.availableGeometry() };
}

// Ties the frame watch to the lifetime of the IDesk::Watch: destroying the object ends the
// watching.
class X11Watch : public IDesk::Watch {
public:
    X11Watch(const QWidget& window, std::function<void()> changed)
        : watch_(&window, std::move(changed))
    {
    }

private:
    FrameExtentsWatch watch_;
};

// Until the window manager has framed the panel, its outer size is not known
// and a place asked for may land off by the frame: whenever the frame changes
// the outer size, the place is taken again, checked at once when the frame's
// extents arrive. A move with the size unchanged is someone else's (the user)
// and ends the watch; so does the end of the start-up period.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget* panel, const IDesk& desk, std::function<void()> replace,
        std::function<QSize()> placedSize, std::function<QPoint()> placedAt,
        std::function<void()> frameAnnounced)
        : panel_(panel)
        , replace_(std::move(replace))
        , placedSize_(std::move(placedSize))
        , placedAt_(std::move(placedAt))
    {
        panel_->installEventFilter(this);
        // The cached margins are dropped before the check is queued, so a placing that follows
        // cannot use the old ones.
        frame_ = desk.WatchFrame(*panel_, [this, frameAnnounced = std::move(frameAnnounced)] {
            frameAnnounced();
            CheckSoon();
        });
        // Catches a frame that came without an event or announcement. The timers have this object
        // as context, so they end with it.
        for (int ms : { 100, 300, 700, 1500 })
            QTimer::singleShot(ms, this, [this] { Check(); });
        QTimer::singleShot(2500, this, [this] {
            panel_->removeEventFilter(this);
            frame_.reset();
        });
    }
    // The panel must still exist here. Removing the filter a second time, after the start-up
    // period, does no harm.
    ~PlaceKeeper() override { panel_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (watched == panel_ && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show))
            CheckSoon();
        // The panel still gets the event itself.
        return false;
    }

private:
    void CheckSoon()
    {
        // Runs from the event loop, after the toolkit has handled the current event and updated
        // the frame geometry. Extra queued checks do nothing if size and position still match.
        QTimer::singleShot(0, this, [this] { Check(); });
    }

    void Check()
    {
        if (!active_)
            return;
        // Size is compared first because framing can also shift the panel, which would otherwise
        // pass for a move by the user. If the outer size grows from 400x300 to 408x334, the panel
        // is placed again and the new size noted. A different position at the same size ends the
        // watch for good; only another KeepPlaced starts a new one.
        if (panel_->frameGeometry().size() != placedSize_())
            replace_();
        else if (panel_->pos() != placedAt_())
            active_ = false;
    }

    QWidget* panel_;
    std::function<void()> replace_;
    std::function<QSize()> placedSize_;
    std::function<QPoint()> placedAt_;
    std::unique_ptr<IDesk::Watch> frame_;
    bool active_ = true;
};

} // namespace

std::vector<DeskScreen> SystemDesk::Screens() const
{
    std::vector<DeskScreen> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(Of(*screen));
    return screens;
}

std::optional<DeskScreen> SystemDesk::ScreenOf(const QWidget& window) const
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return Of(*screen);
}

QMargins SystemDesk::AnnouncedFrame(const QWidget& window) const
{
    return KnownFrameExtents(&window);
}

QMargins SystemDesk::AwaitFrame(const QWidget& window, std::chrono::milliseconds limit) const
{
    return AwaitFrameExtents(&window, limit);
}

std::unique_ptr<IDesk::Watch> SystemDesk::WatchFrame(
    const QWidget& window, std::function<void()> changed) const
{
    return std::make_unique<X11Watch>(window, std::move(changed));
}

PanelPlacement::PanelPlacement(frmCtl& panel, const IDesk& desk)
    : panel_(panel)
    , desk_(desk)
{
}

// Defined here because the header only declares QObject, and destroying keeper_ needs the complete
// type.
PanelPlacement::~PanelPlacement() = default;

void PanelPlacement::AwaitFrame(std::chrono::milliseconds limit)
{
    // Fills the cache that Frame uses, so the first placing needs no further query.
    announcedFrame_ = desk_.AwaitFrame(panel_, limit);
}

bool PanelPlacement::OnSomeScreen(const QRect& window) const
{
    for (const DeskScreen& screen : desk_.Screens()) {
        const QRect common = screen.geometry.intersected(window);
        // One screen alone must show 32x16 pixels: a window showing 20 pixels of width on each of
        // two screens does not count. Without overlap the intersection is empty and fails too.
        if (common.width() >= 32 && common.height() >= 16)
            return true;
    }
    return false;
}

QRect PanelPlacement::FreeArea(const QWidget& window) const
{
    const std::optional<DeskScreen> screen = desk_.ScreenOf(window);
    // The empty rectangle is invalid, which PlaceAtCorner tests before moving.
    return screen ? screen->available : QRect();
}

QMargins PanelPlacement::Frame()
{
    const QRect outer = panel_.frameGeometry(), inner = panel_.geometry();
    // Equal sizes mean no frame is known yet. Otherwise the margins are the gaps between the two
    // rectangles: outer corner (100, 100) and inner corner (104, 130) give left 4 and top 30.
    if (outer.size() != inner.size())
        return { inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom() };
    // Not framed yet, as far as the toolkit knows: what the window manager
    // said, read again once it says something new.
    if (!announcedFrame_)
        announcedFrame_ = desk_.AnnouncedFrame(panel_);
    return *announcedFrame_;
}

void PanelPlacement::MoveFrameTo(QPoint at, const QMargins& frame)
{
    if (panel_.frameGeometry().size() == panel_.size()) {
        // Until the toolkit knows the frame, a move would put the client
        // there; it goes where it will sit inside the frame instead.
        panel_.setGeometry(QRect(at + QPoint(frame.left(), frame.top()), panel_.size()));
        return;
    }
    panel_.move(at);
}

// Changes only the left edge, and only with the preview open. The screen is the first one
// containing the client area's top left corner, else the panel's own; with neither, the place
// stays as given.
QPoint PanelPlacement::OpenOnScreen(QPoint at)
{
    if (!panel_.PreviewOpen())
        return at;
    const QMargins frame = Frame();
    const QPoint client = at + QPoint(frame.left(), frame.top());
    std::optional<QRect> screen;
    for (const DeskScreen& s : desk_.Screens())
        if (!screen && s.geometry.contains(client))
            screen = s.geometry;
    if (!screen)
        if (const std::optional<DeskScreen> own = desk_.ScreenOf(panel_))
            screen = own->geometry;
    if (!screen)
        return at;
    return { frmCtl::OnScreenLeft(at.x(), panel_.width() + frame.left() + frame.right(), *screen), at.y() };
}

void PanelPlacement::PlaceRestored(QPoint at)
{
    MoveFrameTo(OpenOnScreen(at), Frame());
}

void PanelPlacement::PlaceAtCorner()
{
    const QRect a = FreeArea(panel_);
    const QMargins frame = Frame();
    const QSize outer = panel_.size().grownBy(frame);
    // With a free area of 1920x1040 at the origin and an outer size of 408x334, the corner is
    // (1512, 706). Adding x and width avoids QRect::right(), which is one less than the true edge.
    if (a.isValid())
        MoveFrameTo(QPoint(a.x() + a.width() - outer.width(), a.y() + a.height() - outer.height()), frame);
}

void PanelPlacement::KeepPlaced(std::function<void()> place)
{
    // Size and position are read back after placing, so the keeper compares with what the toolkit
    // reports, not with what was asked for. Each repeat refreshes both.
    auto placeAndNote = [this, place = std::move(place)] {
        place();
        placedOuter_ = panel_.frameGeometry().size();
        placedAt_ = panel_.pos();
    };
    placeAndNote();
    // The old keeper goes first, taking its timers and event filter with it, so it cannot act on
    // the new place.
    keeper_.reset();
    keeper_ = std::make_unique<PlaceKeeper>(
        &panel_, desk_, placeAndNote, [this] { return placedOuter_; }, [this] { return placedAt_; },
        [this] { announcedFrame_.reset(); });
}
