/*
 * Shows one stop name in several languages in turn, with a language mark and, during a ride, a
 * band for the time. SetChimei hands the list of names to rotation_, ShowTurn displays the current
 * one, and Schedule starts a one-shot timer whose timeout runs Advance and so closes the circle.
 * SetRouteNames only takes effect with the next SetChimei, so it has to come first. Visibility,
 * place and turn length are written to the user's configuration as they change.
 */
#include "frame/StopNameWindow.h"

#include "controls/widgets/ChimeiCtl_B.h"
#include "platform/Twips.h"
#include "routes/core/NamesFile.h"
#include "settings/SettingsStore.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

// The user's configuration: ~/.config/N47/N47.conf.
QSettings UserConfig()
{
    return QSettings(QStringLiteral("N47"), QStringLiteral("N47"));
}

const QString kShownKey = QStringLiteral("StopNameWindow/shown");
const QString kPlaceKey = QStringLiteral("StopNameWindow/place");
// Stored in seconds, while rotation_ counts in milliseconds; the constructor multiplies by 1000
// and SetSecondsPerLanguage divides.
const QString kTurnKey = QStringLiteral("StopNameWindow/secondsPerLanguage");

// Counts from its first call. QElapsedTimer uses a monotonic clock where the platform has one, so
// setting the system time does not stretch or cut a turn.
double SteadyMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The strip of the board's scroller, 525 x 2880 twips, with a dark rim and
// a band below for the language mark.
constexpr int kRim = 6;
constexpr int kMarkBand = 14;
// The ride's time below the mark, while a ride runs.
constexpr int kRideBand = 16;

} // namespace

// rotation_ and clock_ must run on the same clock, as Schedule subtracts a reading of one from a
// time of the other. `clock` is copied for rotation_ and then moved into clock_; this relies on
// rotation_ being declared first in the header.
StopNameWindow::StopNameWindow(const SettingsStore& settings, const IScrollerPace& pace, const QWidget& board,
    QWidget* parent, StopNameRotation::Clock clock)
    : QWidget(parent, Qt::Window)
    , settings_(settings)
    , pace_(pace)
    , board_(board)
    , rotation_(clock ? clock : StopNameRotation::Clock(SteadyMs))
    , clock_(clock ? std::move(clock) : StopNameRotation::Clock(SteadyMs))
{
    setObjectName(QStringLiteral("StopNameWindow"));
    setWindowTitle(QStringLiteral("停名表示器"));
    setToolTip(QStringLiteral("停名表示器 (T で表示・非表示、右クリックで言語ごとの表示時間)"));
    const QSize strip = Twips::Rect(0, 0, 525, 2880).size();
    constexpr int rim = kRim;
    setFixedSize(strip.width() + 2 * rim, strip.height() + 2 * rim + kMarkBand);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    scroller_ = new ChimeiCtl_B(this);
    scroller_->setObjectName(QStringLiteral("ChimeiCtl"));
    scroller_->setGeometry(rim, rim, strip.width(), strip.height());
    scroller_->SetAppearance(0);
    mark_ = new QLabel(this);
    mark_->setObjectName(QStringLiteral("languageMark"));
    mark_->setGeometry(0, rim + strip.height() + 1, width(), kMarkBand);
    mark_->setAlignment(Qt::AlignCenter);
    QPalette mp = mark_->palette();
    mp.setColor(QPalette::WindowText, QColor(200, 200, 200));
    mark_->setPalette(mp);
    QFont mf = mark_->font();
    mf.setPixelSize(11);
    mark_->setFont(mf);
    mark_->hide();
    rideTime_ = new QLabel(this);
    rideTime_->setObjectName(QStringLiteral("rideTime"));
    // Sits just below the window's bottom edge, so the size must be fixed before. Its y is the
    // window's height without the band, from which ShowRide and EndRide work out the two heights.
    rideTime_->setGeometry(0, height(), width(), kRideBand);
    rideTime_->setAlignment(Qt::AlignCenter);
    QPalette tp = rideTime_->palette();
    tp.setColor(QPalette::WindowText, QColor(255, 192, 128));
    rideTime_->setPalette(tp);
    QFont tf = rideTime_->font();
    tf.setPixelSize(12);
    tf.setBold(true);
    rideTime_->setFont(tf);
    rideTime_->hide();
    // A fraction in the configuration is kept to the millisecond: 2.5 asks for 2500.
    rotation_.SetTurnMs(int(std::lround(
        UserConfig().value(kTurnKey, StopNameRotation::kDefaultTurnMs / 1000.0).toDouble() * 1000)));
    turns_.setSingleShot(true);
    connect(&turns_, &QTimer::timeout, this, &StopNameWindow::Advance);
    ApplyLook();
}

StopNameWindow::~StopNameWindow() = default;

void StopNameWindow::ApplyLook()
{
    // Read afresh on each call; ShowTurn calls this with every turn, so changed options show up by
    // the next one.
    scroller_->SetBackColor(static_cast<quint32>(settings_.Int(Setting::ScrollerBackColour)));
    scroller_->SetForeColor(static_cast<quint32>(settings_.Int(Setting::StopNameColour)));
    scroller_->SetFontMode(static_cast<qint16>(settings_.Int(Setting::ScrollerFont)));
    scroller_->SetFontBold(settings_.Checked(Setting::StopNamesBold));
    scroller_->SetSpeed(pace_.ScrollSpeed());
    scroller_->SetScrollStartWait(pace_.ScrollStartWait());
}

void StopNameWindow::SetChimei(const QString& name)
{
    name_ = name;
    // Japanese leads and the names file's languages follow in their own order: en and ko give ja,
    // en, ko. The Japanese name is the key for looking up the others.
    std::vector<LanguageName> names { { QStringLiteral("ja"), name } };
    if (names_)
        for (const QString& language : names_->languages)
            names.push_back({ language, names_->NameOf(name, language) });
    rotation_.Show(std::move(names));
    ShowTurn();
}

void StopNameWindow::ShowRide(const QString& nextStop, const QString& time)
{
    // isHidden() is the label's own state, whether or not the window is shown, so the band is
    // added once even while the window is off.
    if (rideTime_->isHidden()) {
        setFixedSize(width(), rideTime_->y() + kRideBand);
        rideTime_->show();
    }
    rideTime_->setText(time);
    rideTime_->setAccessibleName(time);
    // A call that only brings a new time skips SetChimei, which would hand rotation_ a new list
    // and disturb the turns.
    if (nextStop != name_)
        SetChimei(nextStop);
}

void StopNameWindow::EndRide()
{
    if (rideTime_->isHidden())
        return;
    rideTime_->hide();
    rideTime_->clear();
    setFixedSize(width(), rideTime_->y());
}

QString StopNameWindow::RideTime() const
{
    return rideTime_->isHidden() ? QString() : rideTime_->text();
}

void StopNameWindow::SetRouteNames(std::shared_ptr<const RouteNames> names)
{
    // The name on show stays as it is; null leaves Japanese alone from the next SetChimei on.
    names_ = std::move(names);
}

QString StopNameWindow::ShownText() const
{
    return rotation_.Current().text;
}

QString StopNameWindow::ShownMark() const
{
    return mark_->text();
}

void StopNameWindow::Advance()
{
    // Both branches end in Schedule, since ShowTurn calls it too. The timer is single-shot, so a
    // timeout that came too early would otherwise end the turns.
    if (rotation_.Advance())
        ShowTurn();
    else
        Schedule();
}

void StopNameWindow::ShowTurn()
{
    const LanguageName& shown = rotation_.Current();
    ApplyLook();
    scroller_->SetChimei(shown.text, StopNameRotation::ScriptOf(shown.language));
    // A name that scrolls keeps its turn until one pass is over.
    rotation_.HoldAtLeast(scroller_->Engine().PassMs());
    const bool marked = rotation_.Count() > 1;
    const QString mark = marked ? StopNameRotation::Mark(shown.language) : QString();
    if (marked) {
        // Hangul and Chinese marks in the face of their script, loaded only for them.
        QFont f = mark_->font();
        const DotScript script = StopNameRotation::ScriptOf(shown.language);
        // The font is set for Japanese too, because the turn before may have left another script's
        // face in the label.
        f.setFamilies(script == DotScript::Japanese ? QStringList { font().family() }
                                                    : ChimeiEngine::Families(DotFace::Gothic, script));
        mark_->setFont(f);
    }
    // With one language the text is emptied as well as hidden, so ShownMark() returns an empty
    // string.
    mark_->setText(mark);
    mark_->setVisible(marked);
    scroller_->setAccessibleName(shown.text);
    scroller_->setAccessibleDescription(
        shown.text.isEmpty() ? QString() : StopNameRotation::LanguageTitle(shown.language));
    // Comes last, so that the next change is asked for after HoldAtLeast has been told the length
    // of the pass.
    Schedule();
}

void StopNameWindow::Schedule()
{
    const double at = rotation_.NextChangeAt();
    // A negative time stands for no further change.
    if (at < 0) {
        turns_.stop();
        return;
    }
    // Rounded up, so the timer is not set short of the change: 1999.4 ms left becomes 2000. An
    // overdue change gives 0 and fires at once. If the upper limit cuts a wait short, Advance
    // simply schedules again.
    turns_.start(int(std::clamp(std::ceil(at - clock_()), 0.0, double(StopNameRotation::kMaxTurnMs) * 10)));
}

void StopNameWindow::SetSecondsPerLanguage(int seconds)
{
    const int ms = std::clamp(seconds * 1000, StopNameRotation::kMinTurnMs, StopNameRotation::kMaxTurnMs);
    rotation_.SetTurnMs(ms);
    // The clamped time is stored, not the argument. Schedule then replaces a timer still running
    // on the old length.
    UserConfig().setValue(kTurnKey, ms / 1000);
    Schedule();
}

std::unique_ptr<QMenu> StopNameWindow::MakeMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    QMenu* times = menu->addMenu(QStringLiteral("言語ごとの表示時間"));
    auto* group = new QActionGroup(times);
    std::vector<int> choices { 2, 3, 4, 5, 6, 8, 10, 15, 20, 30 };
    const int now = rotation_.TurnMs() / 1000;
    // A current time missing from the list is added in order, 7 between 6 and 8. One that is not
    // in whole seconds, such as 2500 ms, gets no entry, and then none is checked.
    if (rotation_.TurnMs() % 1000 == 0 && std::find(choices.begin(), choices.end(), now) == choices.end())
        choices.insert(std::upper_bound(choices.begin(), choices.end(), now), now);
    for (int seconds : choices) {
        QAction* a = times->addAction(QStringLiteral("%1 秒").arg(seconds));
        a->setCheckable(true);
        a->setChecked(seconds * 1000 == rotation_.TurnMs());
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, seconds] { SetSecondsPerLanguage(seconds); });
    }
    return menu;
}

void StopNameWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The temporary owner lives until exec() returns, so the menu is deleted once it has closed.
    MakeMenu()->exec(event->globalPos());
}

void StopNameWindow::Toggle()
{
    const bool show = !isVisible();
    if (show && !UserConfig().contains(kPlaceKey)) // first time: to the right of the board
        move(board_.window()->frameGeometry().right() + 12, board_.window()->frameGeometry().top());
    setVisible(show);
    if (show) {
        raise();
        ShowTurn(); // the colours may have changed while hidden
    }
    Remember(show);
}

void StopNameWindow::RestoreShown()
{
    const QSettings config = UserConfig();
    const QPoint place = config.value(kPlaceKey).toPoint();
    // A missing key reads as (0, 0), which is also a possible place, so contains() decides whether
    // to move.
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
    // Moves made while the window is hidden are not stored.
    if (isVisible())
        UserConfig().setValue(kPlaceKey, pos());
}

void StopNameWindow::Remember(bool shown)
{
    QSettings config = UserConfig();
    config.setValue(kShownKey, shown);
    // Saved on showing too: a window never moved by hand would otherwise have no stored place, and
    // Toggle would put it beside the board again.
    if (shown)
        config.setValue(kPlaceKey, pos());
}
