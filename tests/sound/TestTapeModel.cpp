// The tape against recording fakes: what each press of the tape buttons
// plays, says and steps, and the states of the tape frame.
#include "settings/SettingsStore.h"
#include "sound/mdlM_Tape.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

using namespace Qt::StringLiterals;

namespace {

// The fakes of a rig all write to one list, so a comparison checks the order of calls across
// sound, speech, view and board, not just that each happened.
struct Log {
    QStringList lines;
    void Add(const QString& l) { lines << l; }
};

class FakeSpeech : public ISpeech {
public:
    FakeSpeech(Log& log, int status)
        : log_(log)
        , status_(status)
    {
    }
    // Logging from the destructor shows the moment the tape lets go of its speech object, which no
    // call of the interface would reveal.
    ~FakeSpeech() override { log_.Add(QStringLiteral("release")); }
    void Speak(const QString& text) override { log_.Add(QStringLiteral("speak ") + text); }
    void SpeakWithEnglish(const QString& text, const QString& english) override
    {
        // With no English the line is the same as the one Speak writes, so the expected logs do
        // not depend on which of the two methods the tape calls.
        log_.Add(QStringLiteral("speak ") + text
            + (english.isEmpty() ? QString() : QStringLiteral(" / ") + english));
    }
    void Stop() override { log_.Add(QStringLiteral("stop")); }
    // The status is fixed for the life of the object: it does not follow Speak or Stop, so a test
    // picks the engine's answer once, when it builds the rig.
    int Status() const override { return status_; }
    void Adjust(const QString& title) override { log_.Add(QStringLiteral("adjust ") + title); }

private:
    Log& log_;
    int status_;
};

class FakeSound : public ISoundPlayer {
public:
    explicit FakeSound(Log& log)
        : log_(log)
    {
    }
    void SndPlay(const QString& path, const QString& slot, bool synchronous) override
    {
        // The slot comes first, then the file, then whether the call was to wait, as in "play S3
        // e4.wav sync".
        log_.Add(QStringLiteral("play %1 %2 %3")
                     .arg(slot, path, synchronous ? QStringLiteral("sync") : QStringLiteral("async")));
    }
    void SndCloseAll() override { }

private:
    Log& log_;
};

// Only calls are recorded, not the resulting state. An expected list without a "buttons" line
// therefore means that the tape did not touch the buttons, not that they are off.
class FakeView : public ITapeView {
public:
    explicit FakeView(Log& log)
        : log_(log)
    {
    }
    void SetTapeCaption(const QString& caption) override { log_.Add(QStringLiteral("caption ") + caption); }
    void SetTapeGroupEnabled(bool on) override
    {
        log_.Add(QStringLiteral("group %1").arg(on ? u"on"_s : u"off"_s));
    }
    void SetTapeButtonsEnabled(bool on) override
    {
        log_.Add(QStringLiteral("buttons %1").arg(on ? u"on"_s : u"off"_s));
    }

private:
    Log& log_;
};

class FakeBoard : public IBoardStepper {
public:
    explicit FakeBoard(Log& log)
        : log_(log)
    {
    }
    // The argument tells the direction: the tables below expect 1 after a forward press and 0
    // after a back press.
    void Command2Click(int i) override { log_.Add(QStringLiteral("step %1").arg(i)); }

private:
    Log& log_;
};

// A tape with its fakes; the speech object is made with `status`, or not at
// all when `engine` is false.
struct Rig {
    // The log has to stay the first member. Members are destroyed in reverse order, so the tape
    // and the speech object it owns go while the list that receives "release" still exists.
    Log log;
    SettingsStore settings;
    FakeSound sound { log };
    FakeView view { log };
    FakeBoard board { log };
    int factoryCalls = 0;
    mdlM_Tape tape;
    QTemporaryDir dir;

    // The default status of 1 gives one "stop" before each text; a status of -1 adds another after
    // it. The system name is passed in so that the Vista case runs on any machine.
    explicit Rig(bool engine = true, int status = 1, const QString& osName = QStringLiteral("Linux"))
        : tape(
            settings, sound, view,
            [this, engine, status]() -> std::unique_ptr<ISpeech> {
                // Counting here tells an engine that was refused from one that was never asked
                // for. The lambda holds the rig's address, so a rig must stay where it was built.
                ++factoryCalls;
                if (!engine)
                    return nullptr;
                return std::make_unique<FakeSpeech>(log, status);
            },
            osName)
    {
        // Each sound gets a file name with its own number, so the log shows which setting was
        // used: e3 when the sound is always on, e4 for sound flag 1 and e5 for flag 2.
        for (int n = 3; n <= 6; ++n)
            settings.SetText(
                Settings::txtSelectSound[static_cast<size_t>(n)], QStringLiteral("e%1.wav").arg(n));
    }

    // Route 1's table: entries one to three.
    void Load(const QByteArray& bytes = "one,0,1\r\ntwo,1,2\r\nthree,1,0\r\n")
    {
        // Opening for writing truncates, so a second Load in a test replaces the table. A failed
        // check leaves only this helper; the test is marked failed but runs on.
        QFile f(dir.filePath(QStringLiteral("1tp.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The route is given as "001" while the file is 1tp.csv, so each load through this helper
        // also checks that leading zeros are dropped from the name.
        tape.TapeLoad(dir.path() + QLatin1Char('/'), QStringLiteral("001"));
    }
    QStringList Take()
    {
        // Taking the lines also empties the log, so each comparison covers just the calls since
        // the last one. Tests call it without using the result to discard the setup.
        QStringList out = log.lines;
        log.lines.clear();
        return out;
    }
};

} // namespace

class TestTapeModel : public QObject {
    Q_OBJECT

private slots:
    void InitStates_data();
    void InitStates();
    void LoadStates();
    void FifoTableDoesNotBlock();
    void Presses_data();
    void Presses();
    void StatusMinusOneStopsAgain();
    void StopAdjustRelease();
    void EngineLostLater();
    void EnglishLines_data();
    void EnglishLines();
    void EnglishFollowsTheJapanese();
};

void TestTapeModel::InitStates_data()
{
    QTest::addColumn<bool>("engine");
    QTest::addColumn<QString>("os");
    QTest::addColumn<int>("factoryCalls");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("engine") << true << u"Linux"_s << 1
                            << QStringList { u"caption 音合使用可"_s, u"group on"_s, u"buttons off"_s };
    QTest::newRow("no engine") << false << u"Linux"_s << 1
                               << QStringList { u"caption 音合使用不可"_s, u"group off"_s, u"buttons off"_s };
    // The engine would be available here, yet the factory must not be called at all: the system
    // name alone rules speech out.
    QTest::newRow("Windows Vista") << true << u"Windows Vista"_s << 0
                                   << QStringList { u"caption 音合使用不可"_s, u"group off"_s,
                                          u"buttons off"_s };
}

void TestTapeModel::InitStates()
{
    QFETCH(bool, engine);
    QFETCH(QString, os);
    QFETCH(int, factoryCalls);
    QFETCH(QStringList, log);
    Rig rig(engine, 1, os);
    rig.tape.TapeInit();
    QCOMPARE(rig.factoryCalls, factoryCalls);
    QCOMPARE(rig.Take(), log);
    QCOMPARE(rig.tape.SpeechAvailable(), engine && os != QStringLiteral("Windows Vista"));

    // A load opens the buttons only with an engine; on Vista no file is looked at.
    rig.Load();
    if (os == QStringLiteral("Windows Vista")) {
        QVERIFY(rig.tape.LastPath().isEmpty());
        QCOMPARE(rig.tape.TapeCount(), 0);
        QCOMPARE(rig.Take(), QStringList {});
    } else {
        QCOMPARE(rig.tape.TapeCount(), 3);
        // Without an engine the table is still read, three entries, but the view gets no call and
        // stays as TapeInit left it.
        QCOMPARE(rig.Take(), engine ? (QStringList { u"group on"_s, u"buttons on"_s }) : QStringList {});
    }
}

void TestTapeModel::LoadStates()
{
    Rig rig;
    rig.tape.TapeInit();
    rig.Take();
    rig.Load();
    QCOMPARE(rig.tape.TapeCount(), 3);
    QVERIFY(rig.tape.LastPath().endsWith(QStringLiteral("/1tp.csv")));
    rig.tape.TapeNext();
    // The position is moved off 0 first; otherwise the reload below could not show that it goes
    // back.
    QCOMPARE(rig.tape.TapePos(), 1);
    // The same route again: same count, back before the first entry.
    rig.Load();
    QCOMPARE(rig.tape.TapeCount(), 3);
    QCOMPARE(rig.tape.TapePos(), 0);
    rig.Take();

    // A failed load disables the frame and keeps what was read.
    rig.Load("kept,1,0\r\nbad,99999,0\r\n");
    QCOMPARE(rig.Take(), QStringList { u"group off"_s });
    // The row that failed is counted as well, although its 99999 is beyond what the 16-bit flags
    // can hold.
    QCOMPARE(rig.tape.TapeCount(), 2);
    QCOMPARE(rig.tape.TapeStepFlagAt(1), qint16(1));
    QCOMPARE(rig.tape.LastError(), TapeReadError::NumberOutOfRange);
    // A missing file fails the same way; a later good load recovers.
    QVERIFY(QFile::remove(rig.dir.filePath(QStringLiteral("1tp.csv"))));
    rig.tape.TapeLoad(rig.dir.path() + QLatin1Char('/'), QStringLiteral("1"));
    QCOMPARE(rig.Take(), QStringList { u"group off"_s });
    // Unlike the bad row, a missing file leaves nothing of the earlier table: the count drops from
    // 2 to 0.
    QCOMPARE(rig.tape.TapeCount(), 0);
    rig.Load();
    QCOMPARE(rig.Take(), (QStringList { u"group on"_s, u"buttons on"_s }));

    // Flags outside the table read 0.
    QCOMPARE(rig.tape.TapeStepFlagAt(0), qint16(0));
    QCOMPARE(rig.tape.TapeSoundFlagAt(4), qint16(0));
    // Entries are numbered from 1, so 2 is the row "two,1,2", whose last field is the sound flag.
    QCOMPARE(rig.tape.TapeSoundFlagAt(2), qint16(2));
}

void TestTapeModel::FifoTableDoesNotBlock()
{
    // A pipe named like the table: opening it for reading would wait for a
    // writer that never comes, and the route setting with it.
    Rig rig;
    rig.tape.TapeInit();
    // Route 1 is loaded first so that the count of 0 at the end proves the old entries were
    // dropped and not just never there.
    rig.Load();
    rig.Take();
    const QByteArray fifo = QFile::encodeName(rig.dir.filePath(QStringLiteral("2tp.csv")));
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    // The load runs on its own thread so that a blocked open shows up as a timeout here instead of
    // hanging the whole test program.
    auto load = std::async(std::launch::async,
        [&rig] { rig.tape.TapeLoad(rig.dir.path() + QLatin1Char('/'), QStringLiteral("2")); });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let a reader stuck in its open go on, so the test can end.
        const int w = open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        if (w >= 0)
            close(w);
        // The thread uses the rig by reference, so it has to finish before the failure below
        // leaves the function and destroys the rig.
        load.wait();
        QFAIL("the table load waited on a pipe");
    }
    // As for a table that cannot be read: the frame off, nothing loaded.
    QCOMPARE(rig.Take(), QStringList { u"group off"_s });
    QCOMPARE(rig.tape.TapeCount(), 0);
    QCOMPARE(rig.tape.LastError(), TapeReadError::Unreadable);
}

void TestTapeModel::Presses_data()
{
    // Presses: N = u"送り"_s, B = u"戻し"_s, a digit d = TapeSeek(d), n = the
    // tape's own "送り" without the button's step (as a ride announces); table, unless a row gives its
    // own: one (step 0, sound 1), two (step 1, sound 2), three (step 1, sound 0).
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("pos");

    const QString say1 = u"speak one"_s, say2 = u"speak two"_s, say3 = u"speak three"_s;
    // A press plays the sound, stops earlier speech, speaks, and steps the board last. Entry one
    // has step flag 0, so the first press has no "step" line; entry three has sound flag 0, so the
    // third has no "play" line.
    QTest::newRow("forward by the sound flags, steps by the step flags")
        << QByteArray() << false << true << u"NNN"_s
        << QStringList { u"play S3 e4.wav sync"_s, u"stop"_s, say1, u"play S3 e5.wav sync"_s, u"stop"_s, say2,
               u"step 1"_s, u"stop"_s, say3, u"step 1"_s }
        << 3;
    // The fourth and fifth presses find no entry and the position stays 3, but entry three's step
    // flag of 1 still moves the board each time.
    QTest::newRow("forward past the end: silent, still steps")
        << QByteArray() << false << false << u"NNNNN"_s
        << QStringList { u"play S3 e4.wav async"_s, u"stop"_s, say1, u"play S3 e5.wav async"_s, u"stop"_s,
               say2, u"step 1"_s, u"stop"_s, say3, u"step 1"_s, u"step 1"_s, u"step 1"_s }
        << 3;
    // The setting affects forward presses only. Going back from 2 to 1 uses entry one's own sound
    // flag, hence e4, and plays in slot S2 instead of S3.
    QTest::newRow("always sound on forward, flags on back")
        << QByteArray() << true << true << u"NNB"_s
        << QStringList { u"play S3 e3.wav sync"_s, u"stop"_s, say1, u"play S3 e3.wav sync"_s, u"stop"_s, say2,
               u"step 1"_s, u"play S2 e4.wav sync"_s, u"stop"_s, say1 }
        << 1;
    // The position goes from 0 to 1 without a word, so the next forward press would announce entry
    // two.
    QTest::newRow("first back after a load: nothing, position 1")
        << QByteArray() << false << true << u"B"_s << QStringList {} << 1;
    QTest::newRow("back at the first entry: silent, steps only with its flag")
        << QByteArray() << false << true << u"NBB"_s
        << QStringList { u"play S3 e4.wav sync"_s, u"stop"_s, say1 } << 1;
    // The entry arrived at decides, not the one left: going from 3 to 2 plays, speaks and steps by
    // the flags of entry two.
    QTest::newRow("back from the end steps back with entry two")
        << QByteArray() << false << false << u"NNNB"_s
        << QStringList { u"play S3 e4.wav async"_s, u"stop"_s, say1, u"play S3 e5.wav async"_s, u"stop"_s,
               say2, u"step 1"_s, u"stop"_s, say3, u"step 1"_s, u"play S2 e5.wav async"_s, u"stop"_s, say2,
               u"step 0"_s }
        << 2;
    // Only 1 steps the board: 2 and -1 are no step, forward or back.
    QTest::newRow("step flags other than 1 never step")
        << QByteArray("one,2,0\r\ntwo,-1,0\r\nthree,0,0\r\n") << false << false << u"NNNBBB"_s
        << QStringList { u"stop"_s, say1, u"stop"_s, say2, u"stop"_s, say3, u"stop"_s, say2, u"stop"_s, say1 }
        << 1;
    // A ride's announcement: the seek says nothing, then entry 2 with its own
    // sound as "送り" says it, and the board is left alone.
    QTest::newRow("seek then announce: the entry after it, its sound, no step")
        << QByteArray() << false << true << u"1n"_s
        << QStringList { u"play S3 e5.wav sync"_s, u"stop"_s, say2 } << 2;
    // After the seek to 0 the entry spoken is number one, with its sound e4. Its step flag is 0,
    // and TapeNext has no board to step in any case.
    QTest::newRow("seek back to the start speaks the first again")
        << QByteArray() << false << false << u"NN0n"_s
        << QStringList { u"play S3 e4.wav async"_s, u"stop"_s, say1, u"play S3 e5.wav async"_s, u"stop"_s,
               say2, u"step 1"_s, u"play S3 e4.wav async"_s, u"stop"_s, say1 }
        << 1;
    QTest::newRow("seek past the table is held to its end")
        << QByteArray() << false << true << u"9"_s << QStringList {} << 3;
}

void TestTapeModel::Presses()
{
    QFETCH(QByteArray, table);
    QFETCH(bool, always);
    QFETCH(bool, sync);
    QFETCH(QString, presses);
    QFETCH(QStringList, log);
    QFETCH(int, pos);
    Rig rig;
    // One setting of each pair is written and the other keeps the store's default, so a row
    // selects a mode by naming it, not by clearing its opposite.
    rig.settings.SetInt(always ? Setting::AnnouncementSoundAlways : Setting::AnnouncementSoundByFlag, -1);
    rig.settings.SetInt(sync ? Setting::AnnouncementSoundSync : Setting::AnnouncementSoundAsync, -1);
    rig.tape.TapeInit();
    if (table.isEmpty())
        rig.Load();
    else
        rig.Load(table);
    rig.Take();
    // Any character that is not N, n or a digit counts as a back press, so a mistyped row would go
    // back silently instead of failing.
    for (QChar p : presses) {
        if (p == u'N')
            rig.tape.CmdTapeNextClick(rig.board);
        else if (p == u'n')
            rig.tape.TapeNext();
        else if (p.isDigit())
            rig.tape.TapeSeek(p.digitValue());
        else
            rig.tape.CmdTapeBackClick(rig.board);
    }
    QCOMPARE(rig.Take(), log);
    QCOMPARE(rig.tape.TapePos(), pos);
}

void TestTapeModel::StatusMinusOneStopsAgain()
{
    Rig rig(true, -1);
    rig.settings.SetInt(Setting::AnnouncementSoundByFlag, -1);
    rig.tape.TapeInit();
    rig.Load("a,0,0\r\n");
    rig.Take();
    rig.tape.CmdTapeNextClick(rig.board);
    // The first stop clears the way for the new text; the second follows because the status read
    // after speaking is -1.
    QCOMPARE(rig.Take(), (QStringList { u"stop"_s, u"speak a"_s, u"stop"_s }));
}

void TestTapeModel::StopAdjustRelease()
{
    Rig rig;
    rig.tape.TapeInit();
    rig.Take();
    rig.tape.TapeStop();
    rig.tape.TapeAdjust();
    rig.tape.TapeRelease();
    rig.tape.TapeStop(); // after the release: nothing to reach
    // The second TapeStop adds no line: the release destroyed the speech object, and the tape must
    // cope with having none.
    QCOMPARE(rig.Take(), (QStringList { u"stop"_s, u"adjust 音声の調節"_s, u"release"_s }));
}

void TestTapeModel::EngineLostLater()
{
    Rig rig;
    rig.tape.TapeInit();
    rig.Load();
    rig.Take();
    rig.tape.SpeechLost();
    // This list also covers the factory's side of the loss: no "release" line appears, so the
    // speech object is not destroyed inside SpeechLost.
    QCOMPARE(rig.Take(), (QStringList { u"caption 音合使用不可"_s, u"group off"_s }));
    QVERIFY(!rig.tape.SpeechAvailable());
    rig.tape.SpeechLost();
    rig.Load(); // the table loads, the buttons stay out of reach
    // Neither the repeated loss nor the load reaches the view, so the caption is not set twice and
    // a good table cannot switch the frame on again.
    QCOMPARE(rig.Take(), QStringList {});
    QCOMPARE(rig.tape.TapeCount(), 3);
}

void TestTapeModel::EnglishLines_data()
{
    // Three stops; the importer's table greets, then announces stops 2 and 3.
    QTest::addColumn<QString>("headsign");
    QTest::addColumn<QStringList>("stops");
    QTest::addColumn<QStringList>("lines"); // entries 0 ... 4
    const QStringList stops { u"Toyama Sta."_s, u"Kureha"_s, u"Gofuku"_s };
    // Entry 1 takes the headsign and entry n from 2 on takes the nth stop, so the first stop's
    // name is never used. Entries 0 and 4 lie outside the three stops and give an empty text.
    QTest::newRow("all named") << u"Gofuku"_s << stops
                               << QStringList { QString(), u"This bus is bound for Gofuku."_s,
                                      u"The next stop is Kureha."_s,
                                      u"The next stop is Gofuku, the last stop."_s, QString() };
    // A missing name empties its own entry only: entry 3 keeps its line and is still known as the
    // last stop.
    QTest::newRow("no headsign, a stop without a name")
        << QString() << QStringList { u"Toyama Sta."_s, QString(), u"Gofuku"_s }
        << QStringList { QString(), QString(), QString(), u"The next stop is Gofuku, the last stop."_s,
               QString() };
    QTest::newRow("no names") << QString() << QStringList {}
                              << QStringList { QString(), QString(), QString(), QString(), QString() };
}

void TestTapeModel::EnglishLines()
{
    QFETCH(QString, headsign);
    QFETCH(QStringList, stops);
    QFETCH(QStringList, lines);
    // No table is loaded and the tape is not initialised: the lines come from the names alone.
    Rig rig;
    rig.tape.SetEnglishNames(headsign, stops);
    for (int n = 0; n < lines.size(); ++n)
        QCOMPARE(rig.tape.EnglishAt(n), lines.at(n));
}

void TestTapeModel::EnglishFollowsTheJapanese()
{
    Rig rig;
    rig.tape.TapeInit();
    rig.Load();
    // Stop 2 has no name on purpose, so that one entry between two with English is spoken in
    // Japanese alone.
    rig.tape.SetEnglishNames(u"Gofuku"_s, { u"Toyama Sta."_s, QString(), u"Gofuku"_s });
    rig.Take();
    for (int i = 0; i < 3; ++i)
        rig.tape.TapeNext();
    // Sound and stop lines are filtered out, so this test does not depend on the default sound
    // settings.
    const QStringList spoken = rig.Take().filter(QRegularExpression(u"^speak "_s));
    QCOMPARE(spoken,
        (QStringList { u"speak one / This bus is bound for Gofuku."_s, u"speak two"_s,
            u"speak three / The next stop is Gofuku, the last stop."_s }));
}

QTEST_GUILESS_MAIN(TestTapeModel)
#include "TestTapeModel.moc"
