/*
 * Shows the stop name in a window of its own, with a scroller set up from the settings store and
 * the pace object. SetChimei renews the look and passes the name on; Toggle, RestoreShown and
 * closing decide whether the window is seen. Its visibility and place are kept in the user's
 * configuration, apart from the settings store. The settings, pace and board are held by reference
 * and must outlive the window.
 */
#include "frame/StopNameWindow.h"

#include "controls/widgets/ChimeiCtl_B.h"
#include "platform/Twips.h"
#include "settings/SettingsStore.h"

#include <QCloseEvent>
#include <QSettings>

namespace {

// The user's configuration: ~/.config/N47/N47.conf.
QSettings UserConfig()
{
    // QSettings cannot be copied; the return works because the object is built directly in the
    // caller. Each caller gets its own short-lived object, whose changes are written out at the
    // latest when it is destroyed.
    return QSettings(QStringLiteral("N47"), QStringLiteral("N47"));
}

const QString kShownKey = QStringLiteral("StopNameWindow/shown");
const QString kPlaceKey = QStringLiteral("StopNameWindow/place");

} // namespace

StopNameWindow::StopNameWindow(
    const SettingsStore& settings, const IScrollerPace& pace, const QWidget& board, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , settings_(settings)
    , pace_(pace)
    , board_(board)
{
    setObjectName(QStringLiteral("StopNameWindow"));
    setWindowTitle(QStringLiteral("停名表示器"));
    setToolTip(QStringLiteral("停名表示器 (T で表示・非表示)"));
    // The strip of the board's scroller, 525 x 2880 twips, with a dark rim.
    const QSize strip = Twips::Rect(0, 0, 525, 2880).size();
    constexpr int rim = 6;
    setFixedSize(strip.width() + 2 * rim, strip.height() + 2 * rim);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    scroller_ = new ChimeiCtl_B(this);
    scroller_->setObjectName(QStringLiteral("ChimeiCtl"));
    scroller_->setGeometry(rim, rim, strip.width(), strip.height());
    scroller_->SetAppearance(0);
    ApplyLook();
}

StopNameWindow::~StopNameWindow() = default;

void StopNameWindow::ApplyLook()
{
    // The look is fetched anew at each call, so changed settings show from the next SetChimei on.
    scroller_->SetBackColor(static_cast<quint32>(settings_.Int(Setting::Command9_0)));
    scroller_->SetForeColor(static_cast<quint32>(settings_.Int(Setting::Command9_1)));
    scroller_->SetFontMode(static_cast<qint16>(settings_.Int(Setting::Combo3)));
    scroller_->SetFontBold(settings_.Checked(Setting::Check4));
    scroller_->SetSpeed(pace_.ScrollSpeed());
    scroller_->SetScrollStartWait(pace_.ScrollStartWait());
}

void StopNameWindow::SetChimei(const QString& name)
{
    // Kept so that Toggle can give it to the scroller again.
    name_ = name;
    ApplyLook();
    scroller_->SetChimei(name);
}

void StopNameWindow::Toggle()
{
    const bool show = !isVisible();
    // Applies until a place has been stored, which Remember does at the end of the first showing.
    // right() is the last column inside the frame, so + 12 leaves 11 pixels free.
    if (show && !UserConfig().contains(kPlaceKey)) // first time: to the right of the board
        move(board_.window()->frameGeometry().right() + 12, board_.window()->frameGeometry().top());
    setVisible(show);
    if (show) {
        raise();
        scroller_->SetChimei(name_); // the colours may have changed while hidden
    }
    Remember(show);
}

void StopNameWindow::RestoreShown()
{
    const QSettings config = UserConfig();
    // A missing key reads as (0, 0), so the move depends on contains and not on the point. It
    // comes before show so that the window opens in its place.
    const QPoint place = config.value(kPlaceKey).toPoint();
    if (config.contains(kPlaceKey))
        move(place);
    if (config.value(kShownKey, false).toBool())
        show();
}

void StopNameWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window turns it off; the program goes on.
    event->accept();
    // Clears only the shown flag; the stored place stays for the next time.
    Remember(false);
}

void StopNameWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Moves made while hidden, such as those in Toggle and RestoreShown before showing, are not
    // stored.
    if (isVisible())
        UserConfig().setValue(kPlaceKey, pos());
}

void StopNameWindow::Remember(bool shown)
{
    QSettings config = UserConfig();
    config.setValue(kShownKey, shown);
    if (shown)
        config.setValue(kPlaceKey, pos());
}
