// Route setting, keypad, stepping, display clear and board composition,
// checked through the order of the calls the engine makes on its ports.
#include "FakePorts.h"

#include "fare/FareController.h"
#include "fare/FareFileWriter.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fares of the test routes: stop r, cell k -> 1000 + 10 r + k; column 130 -> (r - 1) % 5;
// column 150 -> 3.
int Fare(int r, int k)
{
    // Stop 3, cell 4 gives 1034. The largest fare, stop 301 in cell 126, is 4136, so even its
    // double fits a qint16; the overflow tests have to put in values of their own.
    return 1000 + 10 * r + k;
}

std::vector<FareRecord> Route(int stops)
{
    std::vector<FareRecord> v;
    for (int r = 1; r <= stops; ++r) {
        FareRecord rec;
        rec.StopName = QStringLiteral("停%1").arg(r);
        rec.TicketNo = static_cast<qint16>(r);
        for (int k = 1; k <= 126; ++k)
            rec.Values[static_cast<size_t>(k)] = static_cast<qint16>(Fare(r, k));
        // Stops 1 to 6 hold 0, 1, 2, 3, 4, 0. steppingSounds picks the stop it steps to by this
        // pattern, and informationDigits expects the 3 of stop 4.
        rec.Values[130] = static_cast<qint16>((r - 1) % 5);
        rec.Values[150] = 3;
        v.push_back(rec);
    }
    return v;
}

QString Cell(int k, int v)
{
    return QStringLiteral("cell %1 = %2").arg(k).arg(v);
}

// The lines of one composition of stop n with every fare cell from `from` on.
QStringList Composition(int n, int from, const QString& route, const QString& date, int factor = 1)
{
    // Builds the expected log in the order the engine has to keep: the fares from cell `from` on,
    // then the preview, the pump and last the stop name. Cells below `from` are left out because a
    // composition does not write them. A factor of 2 stands for late-night fares.
    QStringList out;
    for (int k = from; k <= 126; ++k)
        out << Cell(k, factor * Fare(n, k));
    // The first arg() puts the stop number in each place marked %1; the second call then fills in
    // route and date together.
    out << QStringLiteral("preview %1 停%1 %1 [%2] [%3]").arg(n).arg(route, date);
    out << QStringLiteral("pump") << QStringLiteral("chimei 停%1").arg(n);
    return out;
}

const QString kSection
    = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");

} // namespace

class TestFareController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keypad_data();
    void keypad();
    void digitListsPlayTheirSounds();
    void routeSettingInOrder();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void sectionFromTheLists_data();
    void sectionFromTheLists();
    void ticketDate_data();
    void ticketDate();
    void steppingStopsAtBothEnds();
    void steppingSounds_data();
    void steppingSounds();
    void moveToComposesWithoutSound();
    void stopsBelowTheStartSectionKeepTheirCells();
    void lateNightDoubles();
    void doublingOverflowStopsTheComposition();
    void informationDigits();
    void startSectionAbove126WritesNoFare();
    void previewDrawnWhenSwitched();
    void displayClear_data();
    void displayClear();
    void routeFromAnotherFolder();
    void trialTableAndBack();

private:
    // Keys on the keypad, then its reset button.
    void SetRoute(const QString& route, const QString& section);

    // Written once by initTestCase and shared by the tests, which only read from it. The three
    // pointers below are replaced before each test by init(), so settings, log and route state do
    // not carry over.
    QTemporaryDir dir_;
    SettingsStore* settings_ = nullptr;
    FakeWorld* world_ = nullptr;
    FareController* ctl_ = nullptr;
};

void TestFareController::initTestCase()
{
    QVERIFY(dir_.isValid());
    auto write = [this](const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    };
    // Ten stops: the highest start section is 9, as the section has to be below the count. Most
    // step and move tests use this route.
    write(QStringLiteral("12.hy3"), FareFileWriter::FileBytes(Route(10)));
    write(QStringLiteral("30.hy3"), FareFileWriter::FileBytes(Route(301)));
    write(QStringLiteral("40.hy3"), FareFileWriter::FileBytes(0, Route(3)));
    // A folder with the name of a fare file: the look-up finds something, but it cannot be read as
    // a file.
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("41.hy3")));

    std::vector<FareRecord> night = Route(3);
    night[0].Values[1] = 230;
    night[0].Values[2] = -1;
    night[0].Values[3] = 0;
    // The largest value whose double fits 16 bits, 32766; the next line is the lowest, with
    // exactly -32768. The -1 in cell 2 is a case of its own, which lateNightDoubles expects to
    // stay -1.
    night[0].Values[4] = 16383;
    night[0].Values[5] = -16384;
    write(QStringLiteral("50.hy3"), FareFileWriter::FileBytes(night));

    std::vector<FareRecord> over = Route(3);
    // 2 * 20000 = 40000 is above 32767, and 2 * -16385 = -32770 is just below -32768. They sit at
    // different stops and cells, so the test can tell where each composition stopped.
    over[0].Values[5] = 20000;
    over[1].Values[7] = -16385;
    write(QStringLiteral("20.hy3"), FareFileWriter::FileBytes(over));
}

void TestFareController::init()
{
    settings_ = new SettingsStore;
    settings_->SetText(Setting::FareFolder, dir_.path());
    settings_->SetText(Setting::AnnouncementFolder, QStringLiteral("/tape"));
    // The number in the file name is the index of the setting, so a log line tells which setting
    // was used. The tests expect 0 for setting a route, 1 for a key, 7 for the fixed step sound
    // and 8 to 10 for the column values 1 to 3.
    for (int e : { 0, 1, 7, 8, 9, 10 })
        settings_->SetText(
            Settings::txtSelectSound[static_cast<size_t>(e)], QStringLiteral("/snd/%1.wav").arg(e));
    world_ = new FakeWorld;
    ctl_ = new FareController(*settings_, world_->Ports());
}

void TestFareController::cleanup()
{
    // The controller goes first: it was built on the settings and on the world's ports, and it
    // reacts to changes of the settings as long as it lives.
    delete ctl_;
    delete world_;
    delete settings_;
}

void TestFareController::previewDrawnWhenSwitched()
{
    // Before any route there is no stop to draw.
    settings_->SetInt(Setting::UseTicketPreview, 1);
    QVERIFY(world_->log.lines.isEmpty());
    // Switched off again, so that switching it on further down is a real change of the setting.
    settings_->SetInt(Setting::UseTicketPreview, 0);

    SetRoute(QStringLiteral("12"), QStringLiteral("2"));
    ctl_->Command2Click(1);
    world_->log.lines.clear();
    const QString date = world_->clock.today.toString(QStringLiteral("MM-dd-yyyy"));
    const QString stop3 = QStringLiteral("preview 3 停3 3 [12] [%1]").arg(date);
    // Switching the preview on draws the current stop at once, without a step. Choosing another
    // plug-in draws it a second time, hence the two equal lines below.
    settings_->SetInt(Setting::UseTicketPreview, 1);
    QCOMPARE(world_->log.lines, QStringList { stop3 });
    settings_->SetText(Setting::TicketPlugin, QStringLiteral("/p/a.4SP"));
    QCOMPARE(world_->log.lines, (QStringList { stop3, stop3 }));
    // Other settings wait for the next step, as before.
    settings_->SetInt(Setting::ShowStopOrder, 1);
    QCOMPARE(world_->log.lines.size(), 2);
}

void TestFareController::SetRoute(const QString& route, const QString& section)
{
    // Key 10 chooses the route field and empties it, key 11 does the same for the section, so
    // values left by an earlier call cannot mix in.
    ctl_->CommandButton1Click(10);
    for (QChar ch : route)
        ctl_->CommandButton1Click(ch.digitValue());
    ctl_->CommandButton1Click(11);
    for (QChar ch : section)
        ctl_->CommandButton1Click(ch.digitValue());
    // The key sounds are dropped here, so the log a test sees begins with the sound of the route
    // setting itself. The argument 1 below takes the keypad's values; sectionFromTheLists uses 0
    // for the lists.
    world_->log.Clear();
    ctl_->Command1Click(1);
}

void TestFareController::keypad_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("target");
    // A digit beyond the limit of its field changes nothing and sends no signal. In the second row
    // seven keys give six changes: key 10 and five digits, while the 6 is refused. A target of 0
    // is the section and -1 the route.
    QTest::addColumn<int>("changes");

    QTest::newRow("digits at start go to the section")
        << QList<int> { 1, 2 } << QString() << QStringLiteral("12") << 0 << 2;
    QTest::newRow("route keeps five digits")
        << QList<int> { 10, 1, 2, 3, 4, 5, 6 } << QStringLiteral("12345") << QString() << -1 << 6;
    QTest::newRow("section keeps three digits")
        << QList<int> { 11, 9, 9, 9, 9 } << QString() << QStringLiteral("999") << 0 << 4;
    QTest::newRow("系統 empties only the route")
        << QList<int> { 10, 1, 2, 11, 3, 10 } << QString() << QStringLiteral("3") << -1 << 6;
    QTest::newRow("区間 empties only the section")
        << QList<int> { 4, 5, 10, 7, 11 } << QStringLiteral("7") << QString() << 0 << 5;
}

void TestFareController::keypad()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, route);
    QFETCH(QString, section);
    QFETCH(int, target);
    QFETCH(int, changes);

    QSignalSpy spy(ctl_, &FareController::KeypadChanged);
    for (int key : keys)
        ctl_->CommandButton1Click(key);
    QCOMPARE(ctl_->RouteDisplay(), route);
    QCOMPARE(ctl_->SectionDisplay(), section);
    QCOMPARE(static_cast<int>(ctl_->KeypadTarget()), target);
    QCOMPARE(spy.count(), changes);
    // The key sound plays for every key, a refused digit included.
    QCOMPARE(world_->log.lines, QStringList(keys.size(), QStringLiteral("sound S1 /snd/1.wav async")));
}

void TestFareController::digitListsPlayTheirSounds()
{
    ctl_->List2Click(3);
    ctl_->List3Click(0);
    QCOMPARE(world_->log.lines,
        (QStringList {
            QStringLiteral("sound S1 /snd/1.wav async"), QStringLiteral("sound S1 /snd/0.wav async") }));
}

void TestFareController::routeSettingInOrder()
{
    SetRoute(QStringLiteral("00012"), QStringLiteral("3"));

    // The announcement table is opened with the route text as keyed in and with the folder's
    // separator added. This happens before the fare file is accepted, so a refused route leaves
    // these two lines in the log as well.
    QStringList want { QStringLiteral("sound S1 /snd/0.wav async"), QStringLiteral("tape [/tape/] [00012]"),
        QStringLiteral("chimei 系統選別中") };
    for (int k = 1; k <= 126; ++k)
        want << QStringLiteral("reset %1 1").arg(k);
    want << QStringLiteral("pump") << QStringLiteral("wait 3000");
    // The cells are set to 0 after the wait and before the fares. With start section 3 the
    // composition leaves cells 1 and 2 alone, so they keep showing this 0.
    for (int k = 1; k <= 126; ++k)
        want << Cell(k, 0);
    want << QStringLiteral("steps 1") << QStringLiteral("clear 1");
    want << Composition(3, 3, QStringLiteral("00012"), QStringLiteral("03-07-2026"));
    // The whole log is compared, so a call too many, one missing or two in a different order fails
    // the test.
    QCOMPARE(world_->log.lines, want);

    const DataIo& d = ctl_->Data();
    QCOMPARE(d.RecordCount, qint16(10));
    QCOMPARE(d.StartSection, qint16(3));
    QCOMPARE(d.CurrentIndex, qint16(2));
    // The file opened was 12.hy3, yet the text keeps its zeros; preview and announcements use it
    // in this form.
    QCOMPARE(d.RouteText, QStringLiteral("00012"));
    QCOMPARE(d.Row(10).StopName, QStringLiteral("停10"));
}

void TestFareController::refusedFileChangesNothing_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("message"); // empty: a description of its own

    QTest::newRow("missing")
        << QStringLiteral("404") << QStringLiteral("1")
        << QStringLiteral("指定した系統のデータがありません...\n探したファイル：404.hy3　フォルダー：%1");
    QTest::newRow("count 0") << QStringLiteral("40") << QStringLiteral("1")
                             << QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
    // 12.hy3 has ten stops, so section 10 is the first one refused.
    QTest::newRow("section = count") << QStringLiteral("12") << QStringLiteral("10") << kSection;
    QTest::newRow("a folder") << QStringLiteral("41") << QStringLiteral("1") << QString();
}

void TestFareController::refusedFileChangesNothing()
{
    QFETCH(QString, route);
    QFETCH(QString, section);
    QFETCH(QString, message);

    // A refusal logs exactly three calls: the sound, the announcement table and the message. No
    // reset, cell or clear line may appear, which shows that the board was not touched.
    auto check = [&] {
        const QStringList& log = world_->log.lines;
        QCOMPARE(log.size(), 3);
        QCOMPARE(log.at(0), QStringLiteral("sound S1 /snd/0.wav async"));
        QCOMPARE(log.at(1), QStringLiteral("tape [/tape/] [%1]").arg(route));
        QVERIFY(log.at(2).startsWith(QStringLiteral("message ")));
        // The %1 in the expected text stands for the temporary folder, known only at run time.
        // Without a fixed text the message just has to be longer than a few words.
        if (!message.isEmpty())
            QCOMPARE(log.at(2),
                QStringLiteral("message ") + QString(message).replace(QStringLiteral("%1"), dir_.path()));
        else
            QVERIFY(log.at(2).size() > 20);
    };

    // No route yet: the step and clear buttons stay disabled.
    SetRoute(route, section);
    check();
    QCOMPARE(ctl_->Data().RecordCount, qint16(0));
    // A failed check inside the lambda returns from the lambda only, so the test asks here whether
    // to go on.
    if (QTest::currentTestFailed())
        return;

    // A loaded route, moved on one stop, stays as it was.
    SetRoute(QStringLiteral("12"), QStringLiteral("2"));
    ctl_->Command2Click(1);
    SetRoute(route, section);
    check();
    const DataIo& d = ctl_->Data();
    QCOMPARE(d.RecordCount, qint16(10));
    QCOMPARE(d.CurrentIndex, qint16(2));
    QCOMPARE(d.StartSection, qint16(2));
    QCOMPARE(d.RouteText, QStringLiteral("12"));
    QCOMPARE(d.Row(3).StopName, QStringLiteral("停3"));
    world_->log.Clear();
    // One more step shows that the old route is still usable after the refusal: from stop 3 it
    // goes to stop 4 of route 12.
    ctl_->Command2Click(1);
    QCOMPARE(world_->log.lines.last(), QStringLiteral("chimei 停4"));
}

void TestFareController::sectionFromTheLists_data()
{
    QTest::addColumn<QString>("routeLists");
    QTest::addColumn<QString>("sectionLists");
    QTest::addColumn<int>("start"); // 0: refused with the section message

    QTest::newRow("no section selected") << QStringLiteral("00012") << QString() << 1;
    QTest::newRow("section 000") << QStringLiteral("00012") << QStringLiteral("000") << 1;
    QTest::newRow("section 009") << QStringLiteral("00012") << QStringLiteral("009") << 9;
    // 999 is first lowered to 300 and then compared with the ten records, so it is still refused.
    // On route 30 with its 301 records the same 300 passes.
    QTest::newRow("999 clamped, then tested") << QStringLiteral("00012") << QStringLiteral("999") << 0;
    QTest::newRow("999 clamped to 300") << QStringLiteral("00030") << QStringLiteral("999") << 300;
    QTest::newRow("301 clamped to 300") << QStringLiteral("30") << QStringLiteral("301") << 300;
}

void TestFareController::sectionFromTheLists()
{
    QFETCH(QString, routeLists);
    QFETCH(QString, sectionLists);
    QFETCH(int, start);

    world_->panel.routeLists = routeLists;
    world_->panel.sectionLists = sectionLists;
    // Argument 0 takes route and section from the panel's lists. An empty section or 000 counts as
    // section 1, and the route text is kept as the lists give it.
    ctl_->Command1Click(0);
    if (start == 0) {
        QCOMPARE(world_->log.lines.last(), QStringLiteral("message ") + kSection);
        return;
    }
    QCOMPARE(ctl_->Data().StartSection, qint16(start));
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(start - 1));
    QCOMPARE(ctl_->Data().RouteText, routeLists);
    QCOMPARE(world_->log.lines.last(), QStringLiteral("chimei 停%1").arg(start));
}

void TestFareController::ticketDate_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("date");
    QTest::newRow("system date") << QStringLiteral("Option4(0)") << QStringLiteral("03-07-2026");
    // The clock of the fake world does not move in this test, so the held date equals the date of
    // today.
    QTest::newRow("date held from setting") << QStringLiteral("Option4(1)") << QStringLiteral("03-07-2026");
    QTest::newRow("fixed date") << QStringLiteral("Option4(2)") << QStringLiteral("2025/12/31");
}

void TestFareController::ticketDate()
{
    QFETCH(QString, choice);
    QFETCH(QString, date);
    // Find turns the name of a control into its setting, and -1 counts as chosen. The fixed date
    // is filled in for each row, so the first two rows also show that it is ignored unless chosen.
    settings_->SetInt(*SettingsStore::Find(choice), -1);
    settings_->SetText(Setting::FixedPrintDate, QStringLiteral("2025/12/31"));
    SetRoute(QStringLiteral("12"), QStringLiteral("1"));
    QCOMPARE(ctl_->TicketDate(), date);
    QVERIFY(world_->log.lines.contains(QStringLiteral("preview 1 停1 1 [12] [%1]").arg(date)));
}

void TestFareController::steppingStopsAtBothEnds()
{
    SetRoute(QStringLiteral("12"), QStringLiteral("1"));
    world_->log.Clear();
    // At the first stop a step back does nothing at all: not even the step sound is played.
    ctl_->Command2Click(0);
    QVERIFY(world_->log.lines.isEmpty());
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(0));

    // Nine steps lead from stop 1 to stop 10, index 9, the last record of the route.
    for (int i = 0; i < 9; ++i)
        ctl_->Command2Click(1);
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(9));
    QCOMPARE(world_->log.lines.last(), QStringLiteral("chimei 停10"));

    world_->log.Clear();
    ctl_->Command2Click(1);
    QVERIFY(world_->log.lines.isEmpty());
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(9));

    // No route at all: neither direction does anything.
    FareController fresh(*settings_, world_->Ports());
    fresh.Command2Click(1);
    fresh.Command2Click(0);
    QVERIFY(world_->log.lines.isEmpty());
}

void TestFareController::steppingSounds_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("column"); // Combo1 position
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("sound"); // empty: no sound

    // Column 130 holds 0, 1, 2, 3, 4, 0 ... at stops 1, 2, 3, 4, 5, 6 ...
    QTest::newRow("fixed, async") << true << false << 129 << QStringLiteral("1") << 1
                                  << QStringLiteral("sound S2 /snd/7.wav async");
    QTest::newRow("fixed, sync") << true << true << 129 << QStringLiteral("1") << 1
                                 << QStringLiteral("sound S2 /snd/7.wav sync");
    QTest::newRow("column holds 1") << false << false << 129 << QStringLiteral("1") << 1
                                    << QStringLiteral("sound S2 /snd/8.wav async");
    QTest::newRow("column holds 2, sync")
        << false << true << 129 << QStringLiteral("2") << 1 << QStringLiteral("sound S2 /snd/9.wav sync");
    QTest::newRow("column holds 3") << false << false << 129 << QStringLiteral("3") << 1
                                    << QStringLiteral("sound S2 /snd/10.wav async");
    QTest::newRow("column holds 4") << false << false << 129 << QStringLiteral("4") << 1 << QString();
    QTest::newRow("column holds 0") << false << false << 129 << QStringLiteral("5") << 1 << QString();
    // From stop 3 back to stop 2, whose column holds 1. The value of the stop left behind, 2,
    // would have given sound 9.
    QTest::newRow("back, by the stop reached")
        << false << false << 129 << QStringLiteral("3") << 0 << QStringLiteral("sound S2 /snd/8.wav async");
    QTest::newRow("last column") << false << false << 149 << QStringLiteral("1") << 1
                                 << QStringLiteral("sound S2 /snd/10.wav async");
    QTest::newRow("no column chosen") << false << false << -1 << QStringLiteral("1") << 1 << QString();
}

void TestFareController::steppingSounds()
{
    QFETCH(bool, fixed);
    QFETCH(bool, sync);
    QFETCH(int, column);
    QFETCH(QString, section);
    QFETCH(int, direction);
    QFETCH(QString, sound);

    settings_->SetInt(fixed ? Setting::StepSoundAlways : Setting::StepSoundByColumn, -1);
    settings_->SetInt(sync ? Setting::StepSoundSync : Setting::StepSoundAsync, -1);
    settings_->SetInt(Setting::StepSoundColumn, column);
    SetRoute(QStringLiteral("12"), section);
    world_->log.Clear();
    ctl_->Command2Click(direction);

    // The stop reached. The fares still begin at the start section: stepping back from section 3
    // shows stop 2 with its cells from 3 on.
    const int n = section.toInt() + (direction == 1 ? 1 : -1);
    QStringList want;
    if (!sound.isEmpty())
        want << sound; // before the board changes
    want << Composition(n, section.toInt(), QStringLiteral("12"), QStringLiteral("03-07-2026"));
    QCOMPARE(world_->log.lines, want);
}

void TestFareController::moveToComposesWithoutSound()
{
    SetRoute(QStringLiteral("12"), QStringLiteral("2"));
    world_->log.Clear();
    QVERIFY(ctl_->MoveTo(7));
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(6));
    // The log is the composition alone, without the step sound that Command2Click would put in
    // front of it.
    QCOMPARE(world_->log.lines, Composition(7, 2, QStringLiteral("12"), QStringLiteral("03-07-2026")));

    world_->log.Clear();
    // One below the first and one above the last of ten stops. Both are refused without a call to
    // the board and without moving the index.
    for (int n : { 0, 11 })
        QVERIFY(!ctl_->MoveTo(n));
    QVERIFY(world_->log.lines.isEmpty());
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(6));

    FareController fresh(*settings_, world_->Ports());
    QVERIFY(!fresh.MoveTo(1));
    QVERIFY(world_->log.lines.isEmpty());
}

void TestFareController::stopsBelowTheStartSectionKeepTheirCells()
{
    SetRoute(QStringLiteral("12"), QStringLiteral("4"));
    for (int i = 0; i < 3; ++i) {
        // Cleared before each of the three steps, so the log compared below is that of the last
        // one, from stop 2 to stop 1.
        world_->log.Clear();
        ctl_->Command2Click(0);
    }
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(0));
    QCOMPARE(world_->log.lines,
        QStringList { QStringLiteral("sound S2 /snd/7.wav async") }
            + Composition(1, 4, QStringLiteral("12"), QStringLiteral("03-07-2026")));
    world_->log.Clear();
    ctl_->Command2Click(0);
    QVERIFY(world_->log.lines.isEmpty());
}

void TestFareController::lateNightDoubles()
{
    world_->panel.lateNight = true;
    SetRoute(QStringLiteral("50"), QStringLiteral("1"));
    // The filter leaves the cell lines only. Skipping the first 126 lands on the first fare: 230
    // becomes 460, -1 stays -1, 0 stays 0, and cell 6 shows 2 * 1016 = 2032.
    const QStringList cells = world_->log.With(QStringLiteral("cell "));
    // 126 zeros of the lamp test, then the composition.
    QCOMPARE(cells.mid(126, 6),
        (QStringList { Cell(1, 460), Cell(2, -1), Cell(3, 0), Cell(4, 32766), Cell(5, -32768),
            Cell(6, 2 * Fare(1, 6)) }));
}

void TestFareController::doublingOverflowStopsTheComposition()
{
    world_->panel.lateNight = true;
    SetRoute(QStringLiteral("20"), QStringLiteral("1"));
    QStringList& log = world_->log.lines;
    // The composition begins right behind this line. The check below expects more than 0, so a
    // route setting that stopped earlier fails here and does not lead to a wrong slice.
    const int from = world_->log.IndexOf(QStringLiteral("clear 1")) + 1;
    QVERIFY(from > 0); // route setting got that far
    QCOMPARE(log.mid(from, 4),
        (QStringList { Cell(1, 2 * Fare(1, 1)), Cell(2, 2 * Fare(1, 2)), Cell(3, 2 * Fare(1, 3)),
            Cell(4, 2 * Fare(1, 4)) }));
    // Four cells and the message, nothing more: cell 5 is not written, and preview, pump and stop
    // name are left out once a double does not fit.
    QCOMPARE(log.size(), from + 5); // the message is the last thing
    QVERIFY(log.last().startsWith(QStringLiteral("message ")));
    // The message gives the fare as stored, 20000, not its double.
    QVERIFY2(log.last().contains(QStringLiteral("20000")), qPrintable(log.last()));

    // The same on a step, for a negative fare; the previous stop name stays.
    world_->panel.lateNight = false;
    // This step to stop 2 is made with doubling off and so goes through. The two steps that follow
    // run into the overflow at stop 1 and again at stop 2.
    ctl_->Command2Click(1);
    world_->panel.lateNight = true;
    log.clear();
    ctl_->Command2Click(0);
    ctl_->Command2Click(1);
    // The search starts at 1 to pass over the sound at index 0. The first step logs sound, four
    // cells and message in 0 to 5, so the second sound is at 6, cells 1 to 6 at 7 to 12 and the
    // message at 13, which makes 14 lines.
    const int second = world_->log.IndexOf(QStringLiteral("sound S2 /snd/7.wav async"), 1);
    QCOMPARE(log.mid(second + 1, 6).size(), 6);
    QCOMPARE(log.at(second + 6), Cell(6, 2 * Fare(2, 6)));
    QVERIFY(log.last().startsWith(QStringLiteral("message ")));
    QVERIFY(log.last().contains(QStringLiteral("-16385")));
    QCOMPARE(log.size(), second + 8);
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(1)); // the move itself stands
}

void TestFareController::informationDigits()
{
    // The settings are addressed by control name. In this test Check3(i) switches a digit on, and
    // Combo4(i) is its cell counted from 0, so 19 means cell 20.
    const auto set = [this](const char* name, int v) {
        settings_->SetInt(*SettingsStore::Find(QString::fromLatin1(name)), v);
    };
    set("Check3(0)", 1);
    set("Combo4(0)", 0); // stop order in cell 1
    set("Check3(4)", 1); // counted from 0
    set("Check3(1)", 1);
    set("Combo4(1)", 19); // ticket number in cell 20
    set("Check3(2)", 1);
    set("Combo4(2)", 9); // route text in cell 10
    set("Check3(3)", 1);
    set("Combo4(3)", 19); // column 130 in cell 20 as well: it wins
    set("Combo4(4)", 129);
    world_->panel.lateNight = true; // information digits are never doubled

    SetRoute(QStringLiteral("00012"), QStringLiteral("4"));
    QStringList want;
    for (int k = 4; k <= 126; ++k)
        want << Cell(k, 2 * Fare(4, k));
    // The information digits are written after the fares and replace them in cells 10 and 20; cell
    // 1 gets one although it lies below start section 4. The values are 4 - 1 = 3 for the order
    // counted from 0, ticket 4, the route text, and 3 from column 130 at stop 4.
    want << Cell(1, 3) << Cell(20, 4) << QStringLiteral("cell 10 = '00012'") << Cell(20, 3);
    want << QStringLiteral("preview 4 停4 4 [00012] [03-07-2026]") << QStringLiteral("pump")
         << QStringLiteral("chimei 停4");
    QCOMPARE(world_->log.lines.mid(world_->log.IndexOf(QStringLiteral("clear 1")) + 1), want);

    // Starting at stop 1 of a route set at section 1, counted from 0, the stop order is 0.
    set("Check3(1)", 0);
    set("Check3(2)", 0);
    set("Check3(3)", 0);
    // Only the stop order is left on, so its cell is the line just before the preview. The 0 is
    // written like any other number and not left out.
    SetRoute(QStringLiteral("12"), QStringLiteral("1"));
    QCOMPARE(
        world_->log.lines.at(world_->log.IndexOf(QStringLiteral("preview 1 停1 1 [12] [03-07-2026]")) - 1),
        Cell(1, 0));
}

void TestFareController::startSectionAbove126WritesNoFare()
{
    settings_->SetInt(Setting::ShowStopOrder, 1);
    settings_->SetInt(Setting::StopOrderCell, 125);
    SetRoute(QStringLiteral("30"), QStringLiteral("200"));
    // The board has 126 cells, so with start section 200 no fare cell is left to write. The stop
    // order still goes to cell 126, and preview and stop name follow as usual.
    const int from = world_->log.IndexOf(QStringLiteral("clear 1")) + 1;
    QCOMPARE(world_->log.lines.mid(from),
        (QStringList { Cell(126, 200), QStringLiteral("preview 200 停200 200 [30] [03-07-2026]"),
            QStringLiteral("pump"), QStringLiteral("chimei 停200") }));
}

void TestFareController::displayClear_data()
{
    QTest::addColumn<bool>("speech");
    QTest::newRow("speech available") << true;
    QTest::newRow("no speech") << false;
}

void TestFareController::displayClear()
{
    QFETCH(bool, speech);
    world_->tape.speech = speech;
    SetRoute(QStringLiteral("12"), QStringLiteral("2"));
    world_->log.Clear();

    ctl_->Check1Click(true);
    // The stop name is emptied first, then the cells are reset with 0, where setting a route
    // resets them with 1. The clock is stopped before the frames and buttons are switched off.
    QStringList want { QStringLiteral("chimei ") };
    for (int k = 1; k <= 126; ++k)
        want << QStringLiteral("reset %1 0").arg(k);
    want << QStringLiteral("clock stop") << QStringLiteral("frames 0") << QStringLiteral("steps 0")
         << QStringLiteral("tapegroup 0") << QStringLiteral("frame6 0");
    QCOMPARE(world_->log.lines, want);

    // Released: the same stop again, under the late-night setting of now.
    world_->panel.lateNight = true;
    world_->log.Clear();
    ctl_->Check1Click(false);
    // The tape group comes back only when speech is available; the other parts return either way.
    // No sound line is expected, and the stop is still stop 2.
    want = QStringList { QStringLiteral("frames 1"), QStringLiteral("steps 1"), QStringLiteral("frame6 1"),
        QStringLiteral("clock start"), QStringLiteral("tapegroup %1").arg(speech ? 1 : 0) };
    want << Composition(2, 2, QStringLiteral("12"), QStringLiteral("03-07-2026"), 2);
    QCOMPARE(world_->log.lines, want);
}

// The macro needs no more than the class declaration, so the slots defined below it run as well;
// moc knows them from the class.
QTEST_GUILESS_MAIN(TestFareController)
#include "TestFareController.moc"

// An imported route is set from the folder it was written to, fare file and
// announcement table alike, and the keypad's display shows its number.
void TestFareController::routeFromAnotherFolder()
{
    QTemporaryDir other;
    QFile f(other.filePath(QStringLiteral("7.hy3")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(FareFileWriter::FileBytes(Route(4)));
    // Closed by hand because f lives until the end of the test, and the written bytes have to be
    // in the file before SetRouteFrom reads it.
    f.close();
    QSignalSpy changed(ctl_, &FareController::KeypadChanged);
    ctl_->SetRouteFrom(other.path(), 7);
    QCOMPARE(ctl_->Data().RecordCount, qint16(4));
    QCOMPARE(ctl_->Data().RouteText, QStringLiteral("7"));
    QCOMPARE(ctl_->RouteDisplay(), QStringLiteral("7"));
    QVERIFY(!changed.isEmpty());
    QVERIFY(world_->log.lines.contains(QStringLiteral("tape [%1/] [7]").arg(other.path())));
    // No section is passed, and cell 1 gets the fare of stop 1, so the route starts at section 1.
    QVERIFY(world_->log.lines.contains(Cell(1, Fare(1, 1))));
    // The options' folders are left as they were.
    QCOMPARE(settings_->Text(Setting::FareFolder), dir_.path());
    QCOMPARE(ctl_->FareFolder(), dir_.path() + QLatin1Char('/'));
}

// A table not saved anywhere on the board, then the route the board had.
void TestFareController::trialTableAndBack()
{
    FareReadResult trial = FareReadResult::Ok(Route(3));
    // A 7 in cell 1 marks the trial table, since the fares of the test routes are 1011 or more.
    for (FareRecord& r : trial.value())
        r.Values[1] = 7;

    // Refused: an empty table, a stop past its end; nothing changes.
    QVERIFY(!ctl_->ShowTrial(FareReadResult::Ok({}), 1));
    QVERIFY(!ctl_->ShowTrial(trial, 4));
    QVERIFY(!ctl_->ShowTrial(trial, 0));
    QVERIFY(!ctl_->InTrial());

    // Without a route before, the board goes blank again with its steps off.
    QVERIFY(ctl_->ShowTrial(trial, 2));
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(1));
    QVERIFY(world_->log.lines.contains(Cell(1, 7)));
    QVERIFY(world_->log.lines.contains(QStringLiteral("steps 1")));
    world_->log.Clear();
    ctl_->EndTrial();
    QCOMPARE(ctl_->Data().RecordCount, qint16(0));
    QVERIFY(world_->log.lines.contains(QStringLiteral("steps 0")));
    QVERIFY(!world_->log.lines.contains(Cell(1, 7)));

    // With route 12 at stop 3: tried twice and stepped, then back at stop 3.
    SetRoute(QStringLiteral("12"), QStringLiteral("2"));
    ctl_->Command2Click(1);
    QVERIFY(ctl_->ShowTrial(trial, 1));
    ctl_->Command2Click(1);
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(1));
    // A second trial on top of the first. What EndTrial has to bring back is route 12 at stop 3,
    // not the first trial at the stop it had reached.
    QVERIFY(ctl_->ShowTrial(trial, 3));
    world_->log.Clear();
    ctl_->EndTrial();
    QCOMPARE(ctl_->Data().RecordCount, qint16(10));
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(2));
    QCOMPARE(ctl_->Data().RouteText, QStringLiteral("12"));
    // Stop 3, cell 2 is 1032: the stop and the start section 2 are both back, as a later start
    // section would have left cell 2 out.
    QVERIFY(world_->log.lines.contains(Cell(2, Fare(3, 2))));
    QVERIFY(!ctl_->InTrial());

    // A route set during a trial is the one that stays.
    QVERIFY(ctl_->ShowTrial(trial, 1));
    SetRoute(QStringLiteral("12"), QStringLiteral("5"));
    QVERIFY(!ctl_->InTrial());
    // The trial already ended when the route was set, so this call must change nothing: index 4
    // belongs to section 5, and cell 1 of stop 1 holds 1011 again and not 7.
    ctl_->EndTrial();
    QCOMPARE(ctl_->Data().CurrentIndex, qint16(4));
    QCOMPARE(ctl_->Data().Row(1).Values[1], qint16(Fare(1, 1)));
}
