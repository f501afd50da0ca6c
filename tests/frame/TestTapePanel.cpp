// The tape group on the real panel: its states, buttons and keys, and the
// voice's adjustment dialog remembering its values.
#include "PanelWidgets.h"
#include "frame/Form1.h"
#include "frame/SpeechDialog.h"
#include "frame/TapePanel.h"
#include "frame/frmCtl.h"
#include "settings/SettingsStore.h"
#include "sound/SoundDevice.h"
#include "sound/SpeechSettings.h"
#include "sound/mdlSndAPI.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A voice that says nothing and writes its calls into a list owned by the caller, one entry per
// call, so that a test can compare what was asked for and in which order. The list must outlive
// it. Status is constant and does not follow Speak or Stop.
class FakeSpeech : public ISpeech {
public:
    explicit FakeSpeech(QStringList& log)
        : log_(log)
    {
    }
    void Speak(const QString& text) override { log_ << QStringLiteral("speak ") + text; }
    void Stop() override { log_ << QStringLiteral("stop"); }
    int Status() const override { return 1; }
    void Adjust(const QString& title) override { log_ << QStringLiteral("adjust ") + title; }

private:
    QStringList& log_;
};

// A sound output that opens streams or not, and plays no files.
class FakeDevice : public ISoundDevice {
public:
    explicit FakeDevice(bool streams)
        : streams_(streams)
    {
    }
    void Close(const QString&) override { }
    bool Open(const QString&, SoundDeviceType, const QString&) override { return false; }
    void Stop(const QString&) override { }
    void PlayFromStart(const QString&, bool) override { }
    // The flag alone decides. The stream passed in is neither kept nor read, so no sample is ever
    // pulled from it.
    bool OpenStream(const QString&, std::shared_ptr<ISampleStream>) override { return streams_; }
    // The same text must turn up again in both the tooltip and the warning of the "no sound
    // device" row.
    QString DeviceError() const override
    {
        return streams_ ? QString() : QStringLiteral("SDL_OpenAudioDevice: No such audio device");
    }

private:
    bool streams_;
};

// The board's steps, into the fixture's log.
struct LoggedSteps : IBoardStepper {
    // The same list that FakeSpeech writes to, which makes the order between speech and board
    // steps visible.
    QStringList& log;
    explicit LoggedSteps(QStringList& l)
        : log(l)
    {
    }
    void Command2Click(int i) override { log << QStringLiteral("step %1").arg(i); }
};

// A panel with its tape, ready to use except for a route table. The order of members matters:
// panel is built from settings and board, and tape comes last so that it is destroyed first, while
// the things it was given still exist.
struct Fixture {
    SettingsStore settings;
    Form1 board;
    frmCtl panel { settings, board };
    mdlSndAPI sound { QStringLiteral("N47") };
    QStringList log;
    LoggedSteps stepper { log };
    QTemporaryDir dir;
    std::unique_ptr<TapePanel> tape;

    // engine: a fake voice, or none.
    explicit Fixture(bool engine)
    {
        TapePanel::Options o;
        o.speechSettings = dir.filePath(QStringLiteral("speech.ini"));
        // The lambda holds this, so the fixture has to stay where it was built. Returning null is
        // how a missing engine is played.
        o.speechFactory = [this, engine]() -> std::unique_ptr<ISpeech> {
            if (!engine)
                return nullptr;
            return std::make_unique<FakeSpeech>(log);
        };
        tape = std::make_unique<TapePanel>(settings, sound, panel.TapeGroup(), stepper, o);
        settings.SetInt(Setting::AnnouncementSoundByFlag, -1); // sounds by the entries' flags (none here)
        tape->Tape().TapeInit();
        panel.Load(tape->Tape());
    }
    // Writes a two-line table and loads it. The file is called 7tp.csv but the route is asked for
    // as "007", so leading zeros must not matter. A failed QVERIFY leaves only this helper; the
    // calling test goes on.
    void LoadRoute()
    {
        QFile f(dir.filePath(QStringLiteral("7tp.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("one,0,0\r\ntwo,1,0\r\n");
        f.close();
        tape->Tape().TapeLoad(dir.path(), QStringLiteral("007"));
    }
};

} // namespace

// Exercises the tape group at three depths: with a fake voice that logs its calls, with the real
// engine given parts that are missing or unusable, and with the adjustment dialog and its settings
// file. In all of them TapePanel is tied to the group box of a frmCtl, TapeInit runs, and only
// then does a route table or the dialog come into play. Files go to a temporary folder made by the
// test or its fixture, so no case depends on another.
class TestTapePanel : public QObject {
    Q_OBJECT
private slots:
    void NoEngine();
    void SaysWhyNothingCanBeSaid_data();
    void SaysWhyNothingCanBeSaid();
    void ButtonsAndKeys();
    void AdjustDialogRemembersValues();
};

void TestTapePanel::NoEngine()
{
    Fixture f(false);
    QCOMPARE(Widgets(f.panel).grpM_Tape()->title(), QStringLiteral("音合使用不可"));
    QVERIFY(!Widgets(f.panel).grpM_Tape()->isEnabled());
    // Even with a table loaded, the buttons must stay off when there is no voice.
    f.LoadRoute();
    QVERIFY(!Widgets(f.panel).cmdTapeNext()->isEnabled());
    f.tape->Tape().SpeechLost(); // nothing to lose
    QCOMPARE(Widgets(f.panel).grpM_Tape()->title(), QStringLiteral("音合使用不可"));
}

// Each row breaks one thing and leaves the rest at its default. The expected texts are the
// tooltip's reason for the user and the one warning on stderr.
void TestTapePanel::SaysWhyNothingCanBeSaid_data()
{
    QTest::addColumn<QString>("module"); // empty: the built one
    QTest::addColumn<QStringList>("dictionaries"); // empty: the installed ones
    QTest::addColumn<QStringList>("voice"); // empty: the installed one
    QTest::addColumn<bool>("streams"); // the sound output opens
    QTest::addColumn<QString>("tip"); // the group's tooltip holds this
    QTest::addColumn<QString>("line"); // the line on stderr

    const QStringList none;
    const QString noFile = QStringLiteral("/nonexistent/libn47_speech.so");
    QTest::newRow("module missing")
        << noFile << none << none << true << QStringLiteral("音声合成のモジュールがありません：") + noFile
        << QStringLiteral("N47: announcements are off: the speech module %1 is missing").arg(noFile);
    QTest::newRow("dictionary missing") << QString() << QStringList { QStringLiteral("/nonexistent/dic") }
                                        << none << true << QStringLiteral("mecab-ipadic-utf8")
                                        << QStringLiteral("N47: announcements are off: no reading dictionary "
                                                          "(package mecab-ipadic-utf8) in /nonexistent/dic");
    // Both places searched must be named in the warning, joined by a comma.
    QTest::newRow("voice missing") << QString() << none
                                   << QStringList { QStringLiteral("/nonexistent/ja_dict"),
                                          QStringLiteral("/x/ja") }
                                   << true << QStringLiteral("espeak-ng-data")
                                   << QStringLiteral(
                                          "N47: announcements are off: no Japanese voice data (package "
                                          "espeak-ng-data) at /nonexistent/ja_dict, /x/ja");
    // Found only once a route's table asks the voice to get ready.
    QTest::newRow("no sound device")
        << QString() << none << none << false
        << QStringLiteral("サウンドデバイス）を開けません：SDL_OpenAudioDevice: No such audio device")
        << QStringLiteral("N47: announcements are off: no sound output could be opened (no usable sound "
                          "device): SDL_OpenAudioDevice: No such audio device");
    // This source file exists but cannot be loaded as a library. The loader's own words differ
    // between systems, so line stays empty and the test matches a pattern instead.
    QTest::newRow("module that is not a library")
        << QStringLiteral(QT_TESTCASE_SOURCEDIR "/TestTapePanel.cpp") << none << none << true
        << QStringLiteral("音声合成のモジュールを読み込めません：") << QString();
}

void TestTapePanel::SaysWhyNothingCanBeSaid()
{
    QFETCH(QString, module);
    QFETCH(QStringList, dictionaries);
    QFETCH(QStringList, voice);
    QFETCH(bool, streams);
    QFETCH(QString, tip);
    QFETCH(QString, line);

    SettingsStore settings;
    Form1 board;
    frmCtl panel { settings, board };
    // Declared before the sound object that is built on it, so that it is destroyed later.
    FakeDevice device(streams);
    mdlSndAPI sound { QStringLiteral("N47"), device };
    QTemporaryDir dir;
    TapePanel::Options o;
    o.speechSettings = dir.filePath(QStringLiteral("speech.ini"));
    o.engine.modulePath = module;
    // An empty column must not overwrite the default, or the engine would be left with no place to
    // search.
    if (!dictionaries.isEmpty())
        o.engine.dictionaries = dictionaries;
    if (!voice.isEmpty())
        o.engine.voiceData = voice;
    // Has to be set up before the tape exists, as the warning may come at any point after that. It
    // is a check as well: Qt fails the test if the announced message never appears.
    if (!line.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(line));
    else
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^N47: announcements are off: the speech module cannot be loaded: .+")));
    // Stepping the board plays no part here, but TapePanel needs a stepper, which has to outlive
    // it.
    struct : IBoardStepper {
        void Command2Click(int) override { }
    } noSteps;
    TapePanel tape(settings, sound, panel.TapeGroup(), noSteps, o);
    tape.Tape().TapeInit();
    panel.Load(tape.Tape());

    QFile f(dir.filePath(QStringLiteral("7tp.csv")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("one,0,0\r\n");
    f.close();
    tape.Tape().TapeLoad(dir.path(), QStringLiteral("7"));
    // The reason may arrive only after events have been processed, so the tooltip is polled
    // instead of read once. The checks below rely on that wait.
    QTRY_VERIFY2(Widgets(panel).grpM_Tape()->toolTip().contains(tip),
        qPrintable(Widgets(panel).grpM_Tape()->toolTip()));
    QVERIFY(Widgets(panel).grpM_Tape()->toolTip().startsWith(QStringLiteral("放送は使えません。")));
    QCOMPARE(Widgets(panel).grpM_Tape()->title(), QStringLiteral("音合使用不可"));
    QVERIFY(!Widgets(panel).grpM_Tape()->isEnabled());
}

void TestTapePanel::ButtonsAndKeys()
{
    Fixture f(true);
    f.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
    QCOMPARE(Widgets(f.panel).grpM_Tape()->title(), QStringLiteral("音合使用可"));
    QVERIFY(Widgets(f.panel).grpM_Tape()->isEnabled());
    // The group is usable because there is a voice, yet without a table its buttons have nothing
    // to act on and must be off.
    for (QPushButton* b : { Widgets(f.panel).cmdTapeBack(), Widgets(f.panel).cmdTapeNext(),
             Widgets(f.panel).cmdTapeStop(), Widgets(f.panel).cmdTapeSet() })
        QVERIFY(!b->isEnabled());
    QTest::keyClick(&f.panel, Qt::Key_N); // no table: the key does nothing
    QCOMPARE(f.log, QStringList {});

    f.LoadRoute();
    QVERIFY(Widgets(f.panel).cmdTapeNext()->isEnabled());
    // Each button's tooltip names its key.
    const struct {
        QPushButton* button;
        Qt::Key key;
        QString name;
    } keys[] = { { Widgets(f.panel).cmdTapeNext(), Qt::Key_N, QStringLiteral("(N)") },
        { Widgets(f.panel).cmdTapeBack(), Qt::Key_B, QStringLiteral("(B)") },
        { Widgets(f.panel).cmdTapeStop(), Qt::Key_Escape, QStringLiteral("(Esc)") },
        { Widgets(f.panel).cmdTapeSet(), Qt::Key_A, QStringLiteral("(A)") } };
    for (const auto& k : keys)
        QVERIFY2(k.button->toolTip().contains(k.name), qPrintable(k.button->toolTip()));

    // The first step uses the button and the next one the key, to show that both lead to the same
    // action.
    Widgets(f.panel).cmdTapeNext()->click();
    QTest::keyClick(&f.panel, Qt::Key_N);
    QTest::keyClick(&f.panel, Qt::Key_B);
    QTest::keyClick(&f.panel, Qt::Key_Escape);
    QTest::keyClick(&f.panel, Qt::Key_A);
    // The click gives "stop", "speak one". N gives "stop", "speak two" and then "step 1", since
    // line two of the table has a 1 in its second field where line one has 0. B returns to "one"
    // without a step, Esc gives a lone "stop", and A opens the adjustment. A running announcement
    // is thus stopped before a new one starts.
    QCOMPARE(f.log,
        (QStringList { QStringLiteral("stop"), QStringLiteral("speak one"), QStringLiteral("stop"),
            QStringLiteral("speak two"), QStringLiteral("step 1"), QStringLiteral("stop"),
            QStringLiteral("speak one"), QStringLiteral("stop"), QStringLiteral("adjust 音声の調節") }));

    // The display clear takes the group out of reach; its keys with it.
    f.log.clear();
    f.panel.SetTapeGroupEnabled(false);
    QTest::keyClick(&f.panel, Qt::Key_N);
    QCOMPARE(f.log, QStringList {});
}

void TestTapePanel::AdjustDialogRemembersValues()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("speech.ini"));
    // Builds everything anew for one visit to the dialog, so values can pass from one run to the
    // next only through the ini file. The caller's answer must close the dialog, or TapeAdjust
    // would not return.
    const auto run = [&](const std::function<void(SpeechDialog&)>& answer) {
        SettingsStore settings;
        Form1 board;
        frmCtl panel(settings, board);
        mdlSndAPI sound(QStringLiteral("N47"));
        TapePanel::Options o;
        o.speechSettings = ini;
        struct : IBoardStepper {
            void Command2Click(int) override { }
        } noSteps;
        TapePanel tape(settings, sound, panel.TapeGroup(), noSteps, o);
        tape.Tape().TapeInit();
        if (!tape.Tape().SpeechAvailable())
            QSKIP("no speech engine installed");
        bool seen = false;
        // Queued before TapeAdjust because the modal dialog blocks that call; the timer then fires
        // inside the dialog's own event loop, where it can be found and answered.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<SpeechDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("音声の調節"));
            QCOMPARE(dialog->parentWidget(), &panel);
            seen = true;
            answer(*dialog);
        });
        tape.Tape().TapeAdjust();
        // Catches a dialog that never opened. A QVERIFY that fails inside the timer's lambda
        // leaves only the lambda, and seen is still false then.
        QVERIFY(seen);
    };
    run([](SpeechDialog& d) {
        QCOMPARE(d.rate->value(), SpeechParams {}.rate);
        QCOMPARE(d.english->text(), QStringLiteral("英語放送"));
        QVERIFY(!d.english->isChecked()); // off until turned on
        d.english->setChecked(true);
        // Values other than the defaults, so that the second run can tell remembered ones from
        // fresh ones.
        d.rate->setValue(240);
        d.pitch->setValue(70);
        d.tryButton->click(); // speaks the line with these values
        d.ok->click();
    });
    // Read straight from the file, without a dialog, to show that OK has stored the values.
    QCOMPARE(SpeechSettings::Load(ini).rate, 240);
    QVERIFY(SpeechSettings::Load(ini).english);
    run([](SpeechDialog& d) {
        QCOMPARE(d.rate->value(), 240); // remembered across runs
        QCOMPARE(d.pitch->value(), 70);
        QVERIFY(d.english->isChecked());
        // Changed and then cancelled: the volume in the file must still be the default that the
        // first run left.
        d.volume->setValue(10);
        d.cancel->click();
    });
    QCOMPARE(SpeechSettings::Load(ini).volume, SpeechParams {}.volume);

    // A damaged file gives the defaults, or values held in range.
    QFile damaged(ini);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncating has removed the stored 240, so "fast", which is no number, must give the default
    // rate. The pitch 999 is held at 100 and the volume -5 at 0, while "yes" does not turn English
    // on.
    damaged.write("[voice]\nrate=fast\npitch=999\nvolume=-5\nenglish=yes\n");
    damaged.close();
    const SpeechParams p = SpeechSettings::Load(ini);
    QCOMPARE(p.rate, SpeechParams {}.rate);
    QCOMPARE(p.pitch, 100);
    QCOMPARE(p.volume, 0);
    QVERIFY(!p.english);
}

QTEST_MAIN(TestTapePanel)
#include "TestTapePanel.moc"
