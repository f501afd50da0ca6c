// The settings file on the real board and panel: every field of every block
// changed, saved, loaded into a fresh set of windows and read back.
#include "../frame/PanelWidgets.h"
#include "../frame/RecordingEnds.h"
#include "IniFixtures.h"
#include "controls/widgets/ChimeiCtl_B.h"
#include "controls/widgets/M_Degit.h"
#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/SettingsTargets.h"
#include "frame/frmCtl.h"
#include "platform/widgets/ControlWidgets.h"
#include "platform/widgets/MessageBox.h"
#include "settings/AppearancePorts.h"
#include "settings/mdlIniIo.h"
#include "settings/widgets/frmOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

QDate FixedDay()
{
    return QDate(2026, 1, 5);
}

// The real targets, counting how often a load applies the appearance.
struct CountingTargets : IStoredPlugin, SettingsTargets {
    int applied = 0;
    int pluginsAdopted = 0;
    CountingTargets(const SettingsStore& store, Form1& board, frmCtl& panel)
        : SettingsTargets(store, board, panel, *this)
    {
    }
    void ApplyAppearance() override
    {
        ++applied;
        SettingsTargets::ApplyAppearance();
    }
    void AdoptStoredPlugin() override { ++pluginsAdopted; }
};

struct WindowSet {
    SettingsStore store { FixedDay };
    Form1 board;
    frmCtl panel { store, board };
    CountingTargets targets { store, board, panel };
    WindowSet() { panel.Load(NoAnnouncements()); }
    mdlIniIo File(const QString& path) { return mdlIniIo(store, targets, path); }
};

DegitCellInfo CellValues(int k, int keta)
{
    // Non-zero and inside the cell's ranges.
    return DegitCellInfo { static_cast<int16_t>(keta > 1 ? 1 + k % (keta - 1) : 0),
        static_cast<int16_t>(1 + k % 3), static_cast<int16_t>(1 + k % keta) };
}

} // namespace

class TestIniWindows : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void wholeProgramRoundTrip();
    void firstRunComesBackAsLeft();
    void failuresLetTheProgramGoOn();
};

void TestIniWindows::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("N47.in4"));
    const CtrlDataInfo panelState { 0, 2000, 3000, 1, 1, -4500, 6000 };
    {
        WindowSet a;
        IniFixtures::ChangeEverything(a.store);
        for (int k = 1; k <= 126; ++k) {
            M_Degit* cell = a.board.Degit[static_cast<size_t>(k)];
            const DegitCellInfo v = CellValues(k, cell->Keta());
            cell->SetShift(v.Shift);
            cell->SetZeroMode(v.ZeroMode);
            cell->SetFillZero(v.FillZero);
            cell->SetValue(k);
        }
        a.panel.SetCtrlDataInfo(panelState);
        a.board.SetFormInfo(FormInfo { -300, 1200 });
        QVERIFY(a.File(path).SaveIni());
    }

    WindowSet b;
    b.panel.Option4_Click(2); // the lit backlight is re-applied with the loaded colours
    b.File(path).LoadIni();
    WindowSet reference;
    IniFixtures::ChangeEverything(reference.store);
    for (const SettingDef& d : SettingsStore::Definitions())
        QVERIFY2(b.store.Value(d.key) == reference.store.Value(d.key), qPrintable(d.name));
    QCOMPARE(b.store.CustColors(), reference.store.CustColors());

    const quint32 back = static_cast<quint32>(b.store.Int(Setting::CellBackColour));
    const quint32 base = static_cast<quint32>(b.store.Int(Setting::SegmentOffColour));
    const quint32 lit = static_cast<quint32>(b.store.Int(Setting::SegmentOnColour));
    for (int k = 1; k <= 126; ++k) {
        const M_Degit* cell = b.board.Degit[static_cast<size_t>(k)];
        const DegitCellInfo v = CellValues(k, cell->Keta());
        QCOMPARE(cell->Shift(), v.Shift);
        QCOMPARE(cell->ZeroMode(), v.ZeroMode);
        QCOMPARE(cell->FillZero(), v.FillZero);
        QCOMPARE(cell->BackColor(), back);
        QCOMPARE(cell->BaseForeColor(), base);
        QCOMPARE(cell->DegitForeColor(), lit);
        QCOMPARE(cell->Value(), QVariant(QStringLiteral(" ")));
    }
    for (const M_Degit* clock : b.board.TimeDegit) {
        QCOMPARE(clock->BackColor(), back);
        QCOMPARE(clock->BaseForeColor(), base);
        QCOMPARE(clock->DegitForeColor(), lit);
    }
    QCOMPARE(b.board.ChimeiCtl->BackColor(), static_cast<quint32>(b.store.Int(Setting::ScrollerBackColour)));
    QCOMPARE(b.board.ChimeiCtl->ForeColor(), static_cast<quint32>(b.store.Int(Setting::StopNameColour)));
    QCOMPARE(b.panel.GetCtrlDataInfo(), panelState);
    QCOMPARE(b.panel.FrontFrame(), 1); // the digit lists were sent to the back
    QCOMPARE(b.panel.width(), (frmCtl::kOpenWidthTwips - frmCtl::kBorderTwips) / 15);
    QVERIFY(Widgets(b.panel).Check2()->isChecked());
    QCOMPARE(b.board.GetFormInfo(), (FormInfo { -300, 1200 }));
    QCOMPARE(b.board.lblSeiriNum[1]->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF,
        qRgb(static_cast<int>(b.store.Int(Setting::LabelColourOn2) & 0xFF),
            static_cast<int>((b.store.Int(Setting::LabelColourOn2) >> 8) & 0xFF),
            static_cast<int>((b.store.Int(Setting::LabelColourOn2) >> 16) & 0xFF))
            & 0xFFFFFF);
    QCOMPARE(b.targets.applied, 1);
    QCOMPARE(b.targets.pluginsAdopted, 1);

    // Saved again from the loaded windows: the same bytes.
    const QString again = dir.filePath(QStringLiteral("again.in4"));
    QVERIFY(b.File(again).SaveIni());
    QFile first(path), second(again);
    QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    QCOMPARE(second.readAll(), first.readAll());
}

// The fixed print date, as the date picker gives it.
const QString kPickedDate = QStringLiteral("2031/02/03");

// Pickers that answer as the user of ChangeThroughControls: the colour
// `pending` (filling the custom colours of `wanted`) and kPickedDate.
OptionPickers AnsweringPickers(const SettingsStore& wanted, const quint32& pending)
{
    OptionPickers pickers = OptionPickers::Library();
    pickers.colour = [&](QWidget*, quint32& colour, SettingsStore::CustColorTable& table) {
        colour = pending;
        table = wanted.CustColors();
        return true;
    };
    pickers.date = [](QWidget*, QDate& date) {
        date = QDate::fromString(kPickedDate, QStringLiteral("yyyy/MM/dd"));
        return true;
    };
    return pickers;
}

// Every setting set to `wanted` the way a user does: typing, clicking, picking
// from a list, and through the colour and date pickers of AnsweringPickers
// (the colour picker also fills the custom colours). Controls are worked in
// table order, which enables each dependent control before its turn; the
// caller compares the store with `wanted`, so a control that could not be
// worked shows there.
void ChangeThroughControls(frmOption& dialog, SettingsStore& wanted, quint32& pending)
{
    wanted.SetText(Setting::FixedPrintDate, kPickedDate);
    // A box being cleared may disable the controls after it (Check1 those of
    // the labels): boxes are cleared last, and disabled controls tried again.
    std::vector<Setting> later;
    const auto work = [&](Setting key, bool lastRound) {
        const SettingDef& d = SettingsStore::Def(key);
        QWidget* w = dialog.Controls()(d.name);
        if (!w->isEnabled() && key != Setting::FixedPrintDate) {
            if (!lastRound)
                later.push_back(key);
            return;
        }
        if (auto* colour = qobject_cast<ColourButton*>(w)) {
            pending = static_cast<quint32>(wanted.Int(key));
            colour->click();
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            if ((check->checkState() == Qt::Checked) == wanted.Checked(key))
                return;
            if (!lastRound && !wanted.Checked(key))
                later.push_back(key);
            else
                check->click();
        } else if (auto* radio = qobject_cast<QAbstractButton*>(w)) {
            if (wanted.Selected(key))
                radio->click();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setText(wanted.Text(key));
            emit edit->textEdited(edit->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setCurrentIndex(wanted.Int(key));
            emit combo->activated(combo->currentIndex());
        } else if (key == Setting::FixedPrintDate) {
            dialog.Command7Click(); // "日付選択..."
        }
    };
    for (const SettingDef& d : SettingsStore::Definitions())
        work(d.key, false);
    // Disabled ones first, then the boxes to clear.
    std::stable_partition(later.begin(), later.end(), [&](Setting key) {
        return !qobject_cast<QCheckBox*>(dialog.Controls()(SettingsStore::Def(key).name));
    });
    for (Setting key : later)
        work(key, true);
}

// The whole program, twice: every option set through the dialog's controls
// in the first run shows in the second run's dialog, its preview cell, the
// board and the panel.
void TestIniWindows::wholeProgramRoundTrip()
{
    QTemporaryDir dir;
    StartOptions options;
    options.settingsFile = dir.filePath(QStringLiteral("N47.in4"));
    const CtrlDataInfo panelState { 0, 1500, 2500, 1, 1, 1500, 3000 };
    {
        SettingsStore wanted(FixedDay);
        IniFixtures::ChangeEverything(wanted);
        quint32 pending = 0;
        RecordingEnds firstEnds;
        firstEnds.pickers = AnsweringPickers(wanted, pending);
        AppFrame first(options, nullptr, &firstEnds);
        first.StartUp();
        ChangeThroughControls(*first.OptionDialog(), wanted, pending);
        for (const SettingDef& d : SettingsStore::Definitions())
            QVERIFY2(first.Settings().Value(d.key) == wanted.Value(d.key), qPrintable(d.name));
        QCOMPARE(first.Settings().CustColors(), wanted.CustColors());
        first.Panel().SetCtrlDataInfo(panelState);
        first.Board().SetFormInfo(FormInfo { 450, 600 });
        first.ShutDown();
    }
    RecordingEnds secondEnds;
    AppFrame second(options, nullptr, &secondEnds);
    second.StartUp();
    SettingsStore expected(FixedDay);
    IniFixtures::ChangeEverything(expected);
    expected.SetText(Setting::FixedPrintDate, kPickedDate);
    const frmOption& dialog = *second.OptionDialog();
    int shown = 0;
    for (const SettingDef& d : SettingsStore::Definitions()) {
        QVERIFY2(second.Settings().Value(d.key) == expected.Value(d.key), qPrintable(d.name));
        QWidget* w = dialog.Controls()(d.name);
        if (!w)
            continue;
        ++shown;
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            QCOMPARE(edit->text(), expected.Text(d.key));
        else if (auto* label = qobject_cast<QLabel*>(w))
            QCOMPARE(label->text(), expected.Text(d.key));
        else if (auto* radio = qobject_cast<QRadioButton*>(w))
            QVERIFY2(radio->isChecked() == expected.Selected(d.key), qPrintable(d.name));
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            QVERIFY2((check->checkState() == Qt::Checked) == expected.Checked(d.key), qPrintable(d.name));
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            QVERIFY2(combo->currentIndex() == expected.Int(d.key), qPrintable(d.name));
        else if (auto* colour = qobject_cast<ColourButton*>(w))
            QCOMPARE(colour->Colour(), static_cast<quint32>(expected.Int(d.key)));
        else
            --shown;
    }
    QCOMPARE(shown, kSettingCount);
    QCOMPARE(dialog.Preview()->BackColor(), static_cast<quint32>(expected.Int(Setting::CellBackColour)));
    QCOMPARE(
        dialog.Preview()->DegitForeColor(), static_cast<quint32>(expected.Int(Setting::SegmentOnColour)));
    QCOMPARE(second.Settings().CustColors(), expected.CustColors());
    QCOMPARE(second.Panel().GetCtrlDataInfo(), panelState);
    QCOMPARE(second.Board().GetFormInfo(), (FormInfo { 450, 600 }));
    // SetProp ran: the labels are hidden as Check1 now says.
    QCOMPARE(!second.Board().lblSeiriNum[1]->isHidden(), expected.Checked(Setting::ShowTicketLabels));
}

// The whole program, twice: an untouched first run comes back with the digit
// lists in front, where it started.
void TestIniWindows::firstRunComesBackAsLeft()
{
    QTemporaryDir dir;
    StartOptions options;
    options.settingsFile = dir.filePath(QStringLiteral("N47.in4"));
    {
        RecordingEnds firstEnds;
        AppFrame first(options, nullptr, &firstEnds);
        first.StartUp();
        QCOMPARE(first.Panel().FrontFrame(), 0);
        first.ShutDown();
    }
    QVERIFY(QFileInfo::exists(options.settingsFile));
    RecordingEnds secondEnds;
    AppFrame second(options, nullptr, &secondEnds);
    second.StartUp();
    QCOMPARE(second.Panel().FrontFrame(), 0);
    QCOMPARE(second.Panel().InputFrame(), qint16(1));
}

// A broken file at start-up and a failed save at exit are reported, and the
// program starts and ends all the same.
void TestIniWindows::failuresLetTheProgramGoOn()
{
    QTemporaryDir dir;
    StartOptions options;
    options.settingsFile = dir.filePath(QStringLiteral("N47.in4"));
    {
        QFile cut(options.settingsFile);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(QByteArray(100, '\0'));
    }
    MessageBox::ResetHistory();
    RecordingEnds ends;
    AppFrame app(options, nullptr, &ends);
    const int& quits = ends.quits;
    MessageBox::setNextAnswer(QMessageBox::Ok);
    app.StartUp();
    QCOMPARE(MessageBox::Count(), 1);
    QCOMPARE(MessageBox::Last().title, MessageBox::AppTitle());
    QCOMPARE(MessageBox::Last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(MessageBox::Last().text.startsWith(QStringLiteral("エラー Code:62\r\n内容:")));
    QVERIFY(MessageBox::Last().text.endsWith(QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()")));
    QVERIFY(app.Board().isVisible());
    QVERIFY(app.Panel().isVisible());
    // What the cut file holds whole is used: its first fields are zeros.
    QCOMPARE(app.Settings().Int(Setting::ShowTicketLabels), 0);
    QCOMPARE(
        app.Settings().Text(Setting::FixedPrintDate), app.Settings().TodayText()); // beyond the end: kept

    // The file's place is taken by a folder: the save fails, the exit goes on.
    QVERIFY(QFile::remove(options.settingsFile));
    QVERIFY(QDir().mkdir(options.settingsFile));
    ends.write = [](mdlIniIo& file) {
        MessageBox::setNextAnswer(QMessageBox::Ok); // the failure's box
        file.SaveIni();
    };
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(app.Panel().close());
    QCOMPARE(MessageBox::Count(), 3); // the question, then the failure
    QVERIFY(MessageBox::Last().text.startsWith(QStringLiteral("エラー Code:75\r\n内容:")));
    QVERIFY(!MessageBox::Last().text.contains(QStringLiteral("モジュール")));
    QCOMPARE(quits, 1);
}

QTEST_MAIN(TestIniWindows)
#include "TestIniWindows.moc"
