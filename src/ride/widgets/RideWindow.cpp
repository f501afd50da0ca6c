/*
 * Builds the ride's window from a table of control rows and links it to IRideControls. What the
 * user enters goes out through the connections made in the constructor; the ride's state comes in
 * through Show, which writes it on the same controls. Since writing a value also raises its
 * signal, showing_ silences the handlers of the interval, late-night and clock controls while Show
 * runs.
 */
#include "ride/widgets/RideWindow.h"

#include "platform/Twips.h"
#include "ride/core/RideSchedule.h"
#include "routes/widgets/PlainKeys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using K = ControlKind;
using R = RideControl;

QString RideControlName(RideControl id)
{
    // Indexed by the enum value, so the names must stand in RideControl's order.
    static const QString names[] = { u"lblState"_s, u"lblClock"_s, u"lblNext"_s, u"cmdStart"_s, u"cmdPause"_s,
        u"cmdStop"_s, u"lblSpeed"_s, u"optSpeed"_s, u"lblFrom"_s, u"spnFrom"_s, u"lblInterval"_s,
        u"spnInterval"_s, u"lblLateNight"_s, u"spnLateNight"_s, u"chkBoardClock"_s };
    // Catches a name missing or left over, but not two names swapped. It counts on chkBoardClock
    // being the last enumerator.
    static_assert(std::size(names) == static_cast<size_t>(RideControl::chkBoardClock) + 1);
    return names[static_cast<size_t>(id)];
}

namespace {

ControlRow Row(ControlKind kind, RideControl id, int index, const QRect& twips, const QString& caption = {})
{
    ControlRow row = ControlBuilder::Row(kind, RideControlName(id), index, QString(), twips, caption);
    // MakeCustom tells the spin boxes apart by this id.
    row.id = static_cast<int>(id);
    return row;
}

// Keys of the speeds: Ctrl+1 ... Ctrl+6.
QString SpeedKeyText(int i)
{
    return u"Ctrl+%1"_s.arg(i + 1);
}

QString StateText(RideState s)
{
    switch (s) {
    case RideState::Idle:
        return u"停車中（運行していません）"_s;
    case RideState::Running:
        return u"運行中"_s;
    case RideState::Paused:
        return u"一時停止中"_s;
    case RideState::Finished:
        return u"終点に着きました"_s;
    }
    return {};
}

// Makes the spin boxes for the table's Custom rows. An id other than spnFrom and spnInterval gets
// the late-night range, so a further Custom row needs its own branch.
QWidget* MakeCustom(const ControlRow& row, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    if (row.id == static_cast<int>(R::spnFrom)) {
        // This upper bound holds until Show sets it to the route's stop count.
        spin->setRange(1, 301);
    } else if (row.id == static_cast<int>(R::spnInterval)) {
        spin->setRange(1, 3600);
        spin->setSuffix(u" 秒"_s);
    } else {
        // Hours as the timetable counts them: 25 is 1 a.m. after midnight.
        spin->setRange(-1, 47);
        // Qt shows this text instead of the number at the box's minimum, so it stands for -1,
        // which the window passes on as no hour.
        spin->setSpecialValueText(u"なし"_s);
        spin->setSuffix(u" 時"_s);
    }
    return spin;
}

} // namespace

ControlTable RideWindowTable()
{
    ControlTable t;
    // The window's width in twips, which must match the 4800 given to setFixedSize. The wide
    // labels are cut to it: lblNext is 4800 - 1740 = 3060 wide and ends at 4710, 90 short of the
    // edge.
    const int w = 4800;
    t.push_back(Row(K::Label, R::lblState, -1, { 90, 60, w - 180, 270 }));
    t.push_back(Row(K::Label, R::lblClock, -1, { 90, 360, 1500, 270 }).Font({}, 12, true));
    t.push_back(Row(K::Label, R::lblNext, -1, { 1650, 360, w - 1740, 270 }));
    t.push_back(Row(K::Button, R::cmdStart, -1, { 90, 720, 1500, 390 }, u"開始"_s)
                    .Tip(u"選んだ停留所から運行を始めます (G)"_s));
    // Pause and stop begin disabled, as for an idle ride, until Show sets them by the state.
    t.push_back(Row(K::Button, R::cmdPause, -1, { 1650, 720, 1500, 390 }, u"一時停止"_s)
                    .Tip(u"運行を一時停止・再開します (P)"_s)
                    .Disabled());
    t.push_back(Row(K::Button, R::cmdStop, -1, { 3210, 720, 1500, 390 }, u"運行終了"_s)
                    .Tip(u"運行をやめます (X)"_s)
                    .Disabled());
    t.push_back(Row(K::Label, R::lblSpeed, -1, { 90, 1230, 600, 270 }, u"速さ"_s));
    // Buttons 660 wide every 675 leave gaps of 15. The sixth starts at 690 + 5 * 675 = 4065 and
    // ends at 4725; a seventh would run past the window's edge.
    for (int i = 0; i < static_cast<int>(kRideSpeeds.size()); ++i)
        t.push_back(Row(K::PushRadio, R::optSpeed, i, { 690 + i * 675, 1170, 660, 360 },
            u"×%1"_s.arg(kRideSpeeds[static_cast<size_t>(i)]))
                        .Tip(u"時刻表の %1 倍の速さ (%2)"_s.arg(kRideSpeeds[static_cast<size_t>(i)])
                                 .arg(SpeedKeyText(i))));
    t.push_back(Row(K::Label, R::lblFrom, -1, { 90, 1680, 1800, 270 }, u"始める停留所"_s));
    t.push_back(Row(K::Custom, R::spnFrom, -1, { 1950, 1620, 1200, 360 })
                    .Tip(u"運行を始める停留所の番号 (Ctrl+F で選ぶ)"_s));
    t.push_back(Row(K::Label, R::lblInterval, -1, { 90, 2100, 1800, 270 }, u"時刻表なしの間隔"_s));
    t.push_back(Row(K::Custom, R::spnInterval, -1, { 1950, 2040, 1200, 360 })
                    .Tip(u"時刻表のない系統で停留所の間にかける時間 (Ctrl+I で選ぶ)"_s));
    t.push_back(Row(K::Label, R::lblLateNight, -1, { 90, 2520, 1800, 270 }, u"深夜料金の時刻"_s));
    t.push_back(Row(K::Custom, R::spnLateNight, -1, { 1950, 2460, 1200, 360 })
                    .Tip(u"運行の時計がこの時になると「深夜料金」を入れます (Ctrl+L で選ぶ)"_s));
    t.push_back(Row(K::CheckBox, R::chkBoardClock, -1, { 3300, 1680, 1410, 300 }, u"時計つき"_s)
                    .Tip(u"運賃表示器に時計を出します (C)"_s));
    return t;
}

RideWindow::RideWindow(IRideControls& ride, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ride_(ride)
{
    setObjectName(u"RideWindow"_s);
    setWindowTitle(u"運行"_s);
    // Comes before the connections, which fetch their controls from controls_.
    controls_ = ControlBuilder::Build(this, RideWindowTable(), MakeCustom);
    setFixedSize(Twips::ToPx(4800), Twips::ToPx(2940));

    connect(controls_.Get<QPushButton>(R::cmdStart), &QPushButton::clicked, this,
        [this] { ride_.StartRide(controls_.Get<QSpinBox>(R::spnFrom)->value()); });
    connect(controls_.Get<QPushButton>(R::cmdPause), &QPushButton::clicked, this,
        [this] { ride_.PauseOrResume(); });
    connect(
        controls_.Get<QPushButton>(R::cmdStop), &QPushButton::clicked, this, [this] { ride_.StopRide(); });
    // The button ids are indexes into kRideSpeeds. idClicked comes from clicks and not from
    // setChecked, so this handler needs no showing_ test.
    auto* speeds = new QButtonGroup(this);
    for (int i = 0; i < static_cast<int>(kRideSpeeds.size()); ++i)
        speeds->addButton(controls_.Get<QPushButton>(R::optSpeed, i), i);
    connect(speeds, &QButtonGroup::idClicked, this,
        [this](int i) { ride_.SetRideSpeed(kRideSpeeds[static_cast<size_t>(i)]); });
    // valueChanged is raised by setValue as well as by the user, hence the test.
    connect(controls_.Get<QSpinBox>(R::spnInterval), &QSpinBox::valueChanged, this, [this](int v) {
        if (!showing_)
            ride_.SetStopInterval(v);
    });
    connect(controls_.Get<QSpinBox>(R::spnLateNight), &QSpinBox::valueChanged, this, [this](int v) {
        if (!showing_)
            ride_.SetLateNightHour(v < 0 ? std::nullopt : std::optional<int>(v));
    });
    connect(controls_.Get<QCheckBox>(R::chkBoardClock), &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            ride_.SetBoardClock(on);
    });
}

bool RideWindow::event(QEvent* event)
{
    // A number typed into a box, and Return after it, stay the box's: the
    // panel's keys would take them (a digit of the keypad, "リセット").
    QWidget* focus = focusWidget();
    // Walks up from the focused widget, so that focus on a child inside a spin box counts as the
    // box's.
    for (QWidget* w = focus; w && w != this; w = w->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(w))
            if (KeepPlainKey(event))
                return true;
    return QWidget::event(event);
}

void RideWindow::Show(const RideWindowState& s)
{
    // Must be set before the first setValue or setChecked, whose signals arrive during the call
    // itself; otherwise the state shown would go back to ride_ as the user's wish.
    showing_ = true;
    const bool riding = s.state == RideState::Running || s.state == RideState::Paused;
    QString state = StateText(s.state);
    if (!s.note.isEmpty())
        state += u"：%1"_s.arg(s.note);
    controls_.Get<QLabel>(R::lblState)->setText(state);
    controls_.Get<QLabel>(R::lblClock)->setText(s.clock);
    controls_.Get<QLabel>(R::lblNext)->setText(s.next.isEmpty() ? QString() : u"次は %1"_s.arg(s.next));
    // Depends on the route alone, so start stays enabled while a ride runs or is paused.
    controls_.Get<QPushButton>(R::cmdStart)->setEnabled(s.stopCount > 0);
    auto* pause = controls_.Get<QPushButton>(R::cmdPause);
    pause->setEnabled(riding);
    pause->setText(s.state == RideState::Paused ? u"再開"_s : u"一時停止"_s);
    // Unlike pause, stop stays enabled in Finished.
    controls_.Get<QPushButton>(R::cmdStop)->setEnabled(s.state != RideState::Idle);
    for (int i = 0; i < static_cast<int>(kRideSpeeds.size()); ++i)
        controls_.Get<QPushButton>(R::optSpeed, i)
            ->setChecked(kRideSpeeds[static_cast<size_t>(i)] == s.speed);
    auto* from = controls_.Get<QSpinBox>(R::spnFrom);
    // The maximum goes first because setValue holds the value to the range: with an old maximum of
    // 20, stop 35 of a longer route would become 20. Without a route the range is 1 to 1.
    from->setMaximum(std::max(1, s.stopCount));
    from->setValue(s.from);
    controls_.Get<QSpinBox>(R::spnInterval)->setValue(s.interval);
    controls_.Get<QSpinBox>(R::spnLateNight)->setValue(s.lateNightHour.value_or(-1));
    controls_.Get<QCheckBox>(R::chkBoardClock)->setChecked(s.boardClock);
    showing_ = false;
}
