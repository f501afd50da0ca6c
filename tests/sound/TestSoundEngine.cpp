// The real mixer, heard through SDL's disk driver: the mix is written to a
// file that the tests read back once the engine is gone. How long a call
// waited is measured in frames the mixer produced meanwhile, against the
// sound's own length, not by the clock: a loaded machine mixes late, but
// never less.
#include "AllocationCounter.h"
#include "LevelSource.h"
#include "SoundFixtures.h"
#include "sound/SoundEngine.h"
#include "sound/mdlSndAPI.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// The WAV fixtures default to this rate too, so a file's frames and the mix's frames count the
// same time.
constexpr int kRate = 44100;
// Slack for the lower bounds below: mixed_ grows by whole buffers, so a wait can seem short by
// part of one.
constexpr qint64 kBuffer = 512; // frames of one mixer buffer

constexpr qint64 Frames(double seconds)
{
    return qint64(seconds * kRate);
}

// Sounds are told apart by level alone: 0.25 and 0.5 heard together add up to 0.75, so one
// recording shows what played, for how long and what overlapped.
struct Mix {
    std::vector<float> s; // interleaved stereo

    size_t Frames() const { return s.size() / 2; }
    // Seconds during which the left channel is near `level`.
    double SecondsAt(float level) const
    {
        size_t n = 0;
        // The comparison adds 0 or 1. The matching frames need not be in one run: 4410 of them
        // give 0.1 s wherever they lie. The tolerance is far below the steps between 0.25, 0.5 and
        // 0.75, so a sum is not taken for one of its parts.
        for (size_t i = 0; i < s.size(); i += 2)
            n += std::fabs(s[i] - level) < 0.02f;
        return double(n) / kRate;
    }
    float Peak() const
    {
        // Covers both channels and both signs, and stays 0 for an empty mix.
        float p = 0;
        for (float v : s)
            p = std::max(p, std::fabs(v));
        return p;
    }
    // Last frame near `level`, or -1.
    qint64 LastAt(float level) const
    {
        // The index is signed so that it can pass below 0 and end the loop; an empty mix starts at
        // -1 and skips it.
        for (qint64 i = qint64(Frames()) - 1; i >= 0; --i)
            if (std::fabs(s[size_t(2 * i)] - level) < 0.02f)
                return i;
        return -1;
    }
};

// Counts the key presses that reach it.
class KeyCounter : public QObject {
public:
    int keys = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++keys;
        return QObject::event(e);
    }
};

} // namespace

// Each test writes its sounds into a fresh directory, calls Start, plays through api_ or straight
// through engine_, and checks the engine's state before Finish ends it and returns the recording.
// The engine knows a slot by the module's prefix and the slot name, so S1 played through api_ is
// N47S1 in engine_.
class TestSoundEngine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void SynchronousPlayWaitsForTheEnd();
    void SecondSoundOnSlotCutsTheFirst();
    void SlotsMix();
    void MissingFileLeavesPreviousSoundPlaying();
    void UnsupportedEndingClosesSlot_data();
    void UnsupportedEndingClosesSlot();
    void FormatsAndPathsAreAudible_data();
    void FormatsAndPathsAreAudible();
    void BadFilesAreSilent_data();
    void BadFilesAreSilent();
    void SoundFontLoadsWithFirstMidi();
    void MissingSoundFontSilencesMidiOnly();
    void CloseAllStopsEverySlot();
    void OwnSamplesMixWithFiles();
    void PlayingAgainStartsFromTheBeginning_data();
    void PlayingAgainStartsFromTheBeginning();
    void RapidChangesKeepTheMixerWhole();
    void NoDeviceReturnsAtOnce();
    void StuckDeviceDoesNotHangSynchronousPlay();
    void SynchronousWaitIsBounded_data();
    void SynchronousWaitIsBounded();
    void LongSoundPlaysWholeThroughTheBuffer();
    void HostileFilesPlayInBoundedMemory_data();
    void HostileFilesPlayInBoundedMemory();
    void SourceIsReadOffTheCallersThread();
    void SampleStreamIgnoresPlayFromStart();

private:
    void Start(const SoundEngineOptions& options = {});
    Mix Finish(); // ends the engine and reads what it played
    QString Wav(const char* name, double seconds, float level);
    // Waits until none of the aliases plays any more: the mixer has played
    // them to their ends, however late.
    bool PlayedOut(const QStringList& aliases);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<SoundEngine> engine_;
    std::unique_ptr<mdlSndAPI> api_;
    // Set to 0 by Start and raised by the output tap while the test reads it, hence atomic. The
    // difference between two readings is the time a call took, in frames.
    std::atomic<qint64> mixed_ { 0 }; // frames that have left the mixer
};

void TestSoundEngine::init()
{
    // The directory comes first because the recording's path lies in it. Both variables must be
    // set before a sound opens the device, and setting the driver for each test also undoes the
    // name NoDeviceReturnsAtOnce puts there.
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_->filePath(QStringLiteral("mix.raw"))));
}

void TestSoundEngine::cleanup()
{
    // Runs after a failed check as well, when Finish was not reached. The API was built on the
    // engine and goes before it; the directory goes last because the engine records into it.
    // Resetting what Finish has already ended does nothing.
    api_.reset();
    engine_.reset();
    dir_.reset();
    qunsetenv("SDL_DISKAUDIODELAY");
}

void TestSoundEngine::Start(const SoundEngineOptions& options)
{
    mixed_ = 0;
    engine_ = std::make_unique<SoundEngine>(options);
    // The tap is in place before the first sound can open the device, so the count misses no
    // buffer.
    engine_->SetOutputTap([this](const float*, int frames) { mixed_ += frames; });
    api_ = std::make_unique<mdlSndAPI>(QStringLiteral("N47"), *engine_);
}

Mix TestSoundEngine::Finish()
{
    // The engine has to end before the file is read, or the recording could still be growing. Both
    // pointers are null afterwards, so checks on the engine belong before this call.
    api_.reset();
    engine_.reset();
    QFile f(dir_->filePath(QStringLiteral("mix.raw")));
    Mix mix;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray raw = f.readAll();
        // The file is bare floats without a header. The division drops an incomplete value at the
        // end, and the copy below takes just as many bytes as the vector holds.
        mix.s.resize(size_t(raw.size()) / sizeof(float));
        memcpy(mix.s.data(), raw.constData(), mix.s.size() * sizeof(float));
    }
    return mix;
}

bool TestSoundEngine::PlayedOut(const QStringList& aliases)
{
    QElapsedTimer clock;
    clock.start();
    // The clock only ends a run that has gone wrong; a slow machine gets up to 30 s. An empty list
    // counts as played out at once.
    while (std::any_of(
        aliases.begin(), aliases.end(), [this](const QString& a) { return engine_->IsPlaying(a); })) {
        if (clock.elapsed() > 30000)
            return false;
        QTest::qWait(10);
    }
    return true;
}

QString TestSoundEngine::Wav(const char* name, double seconds, float level)
{
    const QString path = dir_->filePath(QString::fromUtf8(name));
    // A failed write only warns, since a QVERIFY cannot leave a function that returns a value; the
    // test then goes on with a path that has no sound.
    if (!Fixtures::WriteWav(path, seconds, level))
        qWarning("cannot write %s", name);
    return path;
}

void TestSoundEngine::SynchronousPlayWaitsForTheEnd()
{
    const QString a = Wav("a.wav", 0.5, 0.25f);
    const QString b = Wav("b.wav", 0.2, 0.5f);
    Start();
    QVERIFY(!engine_->DeviceReady()); // opened at the first sound only

    int ticks = 0; // the event loop keeps running meanwhile
    QTimer timer;
    KeyCounter panel; // but a key pressed meanwhile is dropped
    // The third tick comes about 60 ms into the 0.5 s sound, so the key press is posted while
    // SndPlay is still waiting.
    connect(&timer, &QTimer::timeout, this, [&] {
        if (++ticks == 3)
            QCoreApplication::postEvent(&panel, new QEvent(QEvent::KeyPress));
    });
    timer.start(20);
    api_->SndPlay(a, QStringLiteral("S2"), true);
    // Read straight after the call, since the mixer goes on counting during the checks. For 0.5 s
    // the count must lie between 22050 - 512 = 21538 and 66150.
    const qint64 waited = mixed_;
    QVERIFY(engine_->DeviceReady());
    // The whole sound, and not the extra time a stuck device is given.
    QVERIFY2(waited >= Frames(0.5) - kBuffer && waited < Frames(1.5), qPrintable(QString::number(waited)));
    // At 20 ms a tick the sound leaves room for about 25, so five prove a running event loop even
    // on a busy machine.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    timer.stop();
    // Delivers whatever is still queued, so the 0 below means the key was dropped and not merely
    // delayed. The second key then shows that dropping ends with the wait.
    QCoreApplication::processEvents();
    QCOMPARE(panel.keys, 0);
    QCoreApplication::postEvent(&panel, new QEvent(QEvent::KeyPress));
    QCoreApplication::processEvents();
    QCOMPARE(panel.keys, 1);
    QVERIFY(!engine_->IsPlaying(QStringLiteral("N47S2")));
    QVERIFY(engine_->IsOpen(QStringLiteral("N47S2"))); // a played slot stays open

    // What the caller does next comes after the sound, never over it.
    api_->SndPlay(b, QStringLiteral("S1"), false);
    QVERIFY(PlayedOut({ QStringLiteral("N47S1") }));
    const Mix mix = Finish();
    // 0.75 could only come from both sounds at once.
    QCOMPARE(mix.SecondsAt(0.75f), 0.0);
    QVERIFY2(std::fabs(mix.SecondsAt(0.25f) - 0.5) < 0.01, qPrintable(QString::number(mix.SecondsAt(0.25f))));
    QVERIFY2(std::fabs(mix.SecondsAt(0.5f) - 0.2) < 0.01, qPrintable(QString::number(mix.SecondsAt(0.5f))));
}

void TestSoundEngine::SecondSoundOnSlotCutsTheFirst()
{
    const QString a = Wav("a.wav", 1.0, 0.25f);
    const QString b = Wav("b.wav", 0.3, 0.5f);
    Start();
    api_->SndPlay(a, QStringLiteral("S1"), false);
    QVERIFY(engine_->IsPlaying(QStringLiteral("N47S1"))); // back before its end
    QTest::qWait(300);
    api_->SndPlay(b, QStringLiteral("S1"), false);
    // Read after the call, so it counts at least all that was mixed before the cut and serves as
    // an upper limit. The 0.03 s added below is 1323 frames, a little over two buffers.
    const double cutAt = double(mixed_) / kRate; // the first is cut by then
    QVERIFY(PlayedOut({ QStringLiteral("N47S1") }));
    const Mix mix = Finish();

    QCOMPARE(mix.SecondsAt(0.75f), 0.0);
    const double first = mix.SecondsAt(0.25f);
    // The lower limit makes sure the first sound was heard at all before it was cut.
    QVERIFY2(
        first > 0.05 && first < cutAt + 0.03, qPrintable(QStringLiteral("%1 of %2").arg(first).arg(cutAt)));
    QVERIFY2(std::fabs(mix.SecondsAt(0.5f) - 0.3) < 0.01, qPrintable(QString::number(mix.SecondsAt(0.5f))));
    QVERIFY(mix.LastAt(0.25f) < mix.LastAt(0.5f)); // the first does not come back
}

void TestSoundEngine::SlotsMix()
{
    const QString a = Wav("a.wav", 1.0, 0.25f);
    const QString b = Wav("b.wav", 0.3, 0.5f);
    Start();
    api_->SndPlay(a, QStringLiteral("S1"), false);
    QTest::qWait(200);
    api_->SndPlay(b, QStringLiteral("S2"), false);
    QVERIFY(PlayedOut({ QStringLiteral("N47S1"), QStringLiteral("N47S2") }));
    const Mix mix = Finish();
    // The second sound starts about 0.2 s in and ends before the first does. The 1.0 s of the
    // first therefore splits into 0.3 s at 0.75 and 0.7 s at 0.25.
    QVERIFY2(std::fabs(mix.SecondsAt(0.75f) - 0.3) < 0.01, qPrintable(QString::number(mix.SecondsAt(0.75f))));
    QVERIFY2(std::fabs(mix.SecondsAt(0.25f) - 0.7) < 0.01, qPrintable(QString::number(mix.SecondsAt(0.25f))));
}

void TestSoundEngine::MissingFileLeavesPreviousSoundPlaying()
{
    const QString a = Wav("a.wav", 0.6, 0.25f);
    Start();
    api_->SndPlay(a, QStringLiteral("S1"), false);
    QTest::qWait(100);
    // Both calls ask to wait, yet the 0.6 s sound must still be playing after them: a path without
    // a file and an empty path neither close the slot nor wait for what is on it.
    api_->SndPlay(dir_->filePath(QStringLiteral("gone.wav")), QStringLiteral("S1"), true);
    api_->SndPlay(QString(), QStringLiteral("S1"), true);
    QVERIFY(engine_->IsPlaying(QStringLiteral("N47S1")));
    QVERIFY(PlayedOut({ QStringLiteral("N47S1") }));
    const Mix mix = Finish();
    QVERIFY2(std::fabs(mix.SecondsAt(0.25f) - 0.6) < 0.01, qPrintable(QString::number(mix.SecondsAt(0.25f))));
}

void TestSoundEngine::UnsupportedEndingClosesSlot_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("midi") << QStringLiteral("x.midi");
    QTest::newRow("wave") << QStringLiteral("x.wave");
    QTest::newRow("ogg") << QStringLiteral("x.ogg");
}

void TestSoundEngine::UnsupportedEndingClosesSlot()
{
    QFETCH(QString, name);
    const QString a = Wav("a.wav", 1.0, 0.25f);
    // Each name gets real WAV data, so the ending alone can be the reason for the refusal.
    const QString other = Wav(name.toUtf8().constData(), 1.0, 0.5f); // playable data, wrong ending
    Start();
    api_->SndPlay(a, QStringLiteral("S1"), false);
    QVERIFY(engine_->IsPlaying(QStringLiteral("N47S1")));
    api_->SndPlay(other, QStringLiteral("S1"), false);
    // Unlike a missing file, a wrong ending ends the sound that was on the slot.
    QVERIFY(!engine_->IsOpen(QStringLiteral("N47S1")));
}

void TestSoundEngine::FormatsAndPathsAreAudible_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("midi"); // empty: a 0.5 s tone written by libsndfile
    // 480 ticks are one quarter note, 0.5 s at the default tempo, so the MIDI rows last about as
    // long as the tones and share their limits.
    const QByteArray chime = Fixtures::Midi({ { 0, 480 } });
    QTest::newRow("lower-case mp3") << QStringLiteral("tone.mp3") << QByteArray();
    QTest::newRow("MID") << QStringLiteral("chime.MID") << chime;
    QTest::newRow("mid") << QStringLiteral("chime.mid") << chime;
    QTest::newRow("spaces") << QStringLiteral("key sound 1.wav") << QByteArray();
    QTest::newRow("quotes") << QStringLiteral("say \"next\" 'stop'.wav") << QByteArray();
    QTest::newRow("Japanese") << QStringLiteral("次は停留所です.wav") << QByteArray();
    QTest::newRow("Japanese mid") << QStringLiteral("発車チャイム.mid") << chime;
}

void TestSoundEngine::FormatsAndPathsAreAudible()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, midi);
    const QString path = dir_->filePath(name);
    if (!midi.isEmpty())
        QVERIFY(Fixtures::WriteBytes(path, midi));
    else if (name.endsWith(QLatin1String("mp3")))
        QVERIFY(Fixtures::WriteMp3(path, 0.5));
    else
        QVERIFY(Fixtures::WriteSound(path, Fixtures::Sine(0.5, kRate, 1, 440, 0.5f), kRate, 1));
    Start();
    api_->SndPlay(path, QStringLiteral("S3"), true);
    const qint64 waited = mixed_;
    // The lower limit is 0.1 s under the nominal length, as an MP3 or a synthesized note need not
    // last exactly 0.5 s.
    QVERIFY2(waited >= Frames(0.4) && waited < Frames(5), qPrintable(QString::number(waited)));
    const Mix mix = Finish();
    // Sines and notes have no constant level for SecondsAt to find, so the loudest sample decides.
    QVERIFY2(mix.Peak() > 0.02f, qPrintable(QString::number(mix.Peak())));
}

void TestSoundEngine::BadFilesAreSilent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");

    // Qt Test calls a data function before init, so dir_ does not exist yet. The rows keep the
    // bytes themselves, and this directory can go when the function returns.
    QTemporaryDir tmp;
    const QString wavPath = tmp.filePath(QStringLiteral("w.wav"));
    Fixtures::WriteWav(wavPath, 0.5, 0.25f);
    QFile wf(wavPath);
    wf.open(QIODevice::ReadOnly);
    const QByteArray wav = wf.readAll();
    const QString emptyPath = tmp.filePath(QStringLiteral("e.wav"));
    // Zero seconds gives a valid header with no samples after it.
    Fixtures::WriteWav(emptyPath, 0);
    QFile ef(emptyPath);
    ef.open(QIODevice::ReadOnly);
    const QByteArray midi = Fixtures::Midi({ { 0, 480 }, { 0, 480 } });
    const QByteArray text("停留所名,番号\r\n1,2\r\n");

    QTest::newRow("text as wav") << QStringLiteral("t.wav") << text << false;
    QTest::newRow("text as mp3") << QStringLiteral("t.mp3") << text << false;
    QTest::newRow("text as mid") << QStringLiteral("t.mid") << text << false;
    // The header still declares the full 0.5 s while half of the bytes are gone.
    QTest::newRow("cut-off wav") << QStringLiteral("c.wav") << wav.left(wav.size() / 2) << false;
    // The last four bytes are the end-of-track event with its delta, so five also take the final
    // byte of the last note-off, and the track is shorter than its chunk declares.
    QTest::newRow("cut-off mid") << QStringLiteral("c.mid") << midi.left(midi.size() - 5) << false;
    QTest::newRow("zero-length wav") << QStringLiteral("z.wav") << QByteArray() << false;
    QTest::newRow("zero-length mp3") << QStringLiteral("z.mp3") << QByteArray() << false;
    QTest::newRow("zero-length mid") << QStringLiteral("z.mid") << QByteArray() << false;
    QTest::newRow("wav without samples") << QStringLiteral("n.wav") << ef.readAll() << false;
    QTest::newRow("midi without notes")
        << QStringLiteral("n.mid") << Fixtures::Midi({}, 500000, 480 * 60) << true; // 30 s of nothing
    QTest::newRow("wav data as mid") << QStringLiteral("w.mid") << wav << false;
}

void TestSoundEngine::BadFilesAreSilent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    const QString path = dir_->filePath(name);
    QVERIFY(Fixtures::WriteBytes(path, bytes));
    Start();
    QElapsedTimer clock;
    clock.start();
    api_->SndPlay(path, QStringLiteral("S2"), true);
    // This matters most for the MIDI without notes: it opens and claims 30 s, yet a synchronous
    // play must not wait that long for silence.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(engine_->IsOpen(QStringLiteral("N47S2")), opens);
    // Played once more without waiting, then given 100 ms, so that a stray sample would get into
    // the recording.
    api_->SndPlay(path, QStringLiteral("S2"), false);
    QTest::qWait(100);
    const Mix mix = Finish();
    // Compared with exactly 0: not even a click from a half-read file is allowed.
    QCOMPARE(mix.Peak(), 0.f);
}

void TestSoundEngine::SoundFontLoadsWithFirstMidi()
{
    const QString a = Wav("a.wav", 0.05, 0.25f);
    const QString m = dir_->filePath(QStringLiteral("m.mid"));
    // 48 ticks are a tenth of a quarter note, 0.05 s.
    QVERIFY(Fixtures::WriteBytes(m, Fixtures::Midi({ { 0, 48 } })));
    Start();
    // The WAV opens the device and plays to its end first, which shows that neither of these loads
    // the font.
    api_->SndPlay(a, QStringLiteral("S1"), true);
    QVERIFY(!engine_->SoundFontLoaded());
    api_->SndPlay(m, QStringLiteral("S1"), false);
    QVERIFY(engine_->SoundFontLoaded());
    QVERIFY(engine_->IsPlaying(QStringLiteral("N47S1")));
}

void TestSoundEngine::MissingSoundFontSilencesMidiOnly()
{
    const QString a = Wav("a.wav", 0.2, 0.25f);
    const QString m = dir_->filePath(QStringLiteral("m.mid"));
    QVERIFY(Fixtures::WriteBytes(m, Fixtures::Midi({ { 0, 4800 } }))); // 5 s
    // A directory in place of a font: the path exists but cannot be loaded, unlike none.sf2, which
    // is not there at all.
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("fonts")));
    SoundEngineOptions options;
    options.soundFonts
        = { dir_->filePath(QStringLiteral("none.sf2")), dir_->filePath(QStringLiteral("fonts")) };
    Start(options);
    QElapsedTimer clock;
    clock.start();
    // Waiting out either call would take 5 s and break the limit below. The second shows that a
    // repeat after the failed load does not wait either.
    api_->SndPlay(m, QStringLiteral("S2"), true);
    api_->SndPlay(m, QStringLiteral("S2"), true);
    // Neither waited for the sound it cannot play.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!engine_->IsOpen(QStringLiteral("N47S2")));
    // The WAV has to play in full on the same engine after the font has failed.
    api_->SndPlay(a, QStringLiteral("S1"), true);
    const Mix mix = Finish();
    QVERIFY2(std::fabs(mix.SecondsAt(0.25f) - 0.2) < 0.01, qPrintable(QString::number(mix.SecondsAt(0.25f))));
}

void TestSoundEngine::CloseAllStopsEverySlot()
{
    // Three slots play this file and add up to 0.3, which leaves room for the MIDI. At 2 s it
    // would go on long past the close.
    const QString a = Wav("a.wav", 2.0, 0.1f);
    const QString m = dir_->filePath(QStringLiteral("m.mid"));
    QVERIFY(Fixtures::WriteBytes(m, Fixtures::Midi({ { 0, 4800 } })));
    Start();
    const QStringList names { QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
        QStringLiteral("S4") };
    for (const QString& s : names)
        api_->SndPlay(s == QLatin1String("S3") ? m : a, s, false);
    QTest::qWait(100);
    for (const QString& s : names)
        QVERIFY(engine_->IsPlaying(api_->Alias(s)));
    api_->SndCloseAll();
    for (const QString& s : names)
        QVERIFY(!engine_->IsOpen(api_->Alias(s)));
    // Gives the mixer time to record what follows the close; without it there would be little
    // silence to measure.
    QTest::qWait(100);
    const Mix mix = Finish();
    // Everything after the close is silent.
    const qint64 lastSound = [&] {
        // Looks for any sample that is not exactly 0, so the fading end of a MIDI note counts as
        // sound too.
        for (qint64 i = qint64(mix.Frames()) - 1; i >= 0; --i)
            if (mix.s[size_t(2 * i)] != 0.f)
                return i;
        return qint64(-1);
    }();
    // Without this, a recording with no sound at all would pass the check for silence.
    QVERIFY(lastSound > 0);
    // 0.05 s is 2205 frames, about half of the wait after the close. A slot still playing would
    // move the last sound to the end of the recording.
    QVERIFY2(double(mix.Frames() - size_t(lastSound)) / kRate > 0.05,
        qPrintable(QString::number(mix.Frames() - size_t(lastSound))));
}

void TestSoundEngine::OwnSamplesMixWithFiles()
{
    const QString a = Wav("a.wav", 0.5, 0.25f);
    Start();
    QVERIFY(!engine_->OpenSamples(QStringLiteral("speech"), {}, 22050)); // nothing to play
    // The samples are interleaved stereo at half the output rate: 6615 frames must still be heard
    // for 0.3 s, not 0.15 s.
    QVERIFY(engine_->OpenSamples(QStringLiteral("speech"), Fixtures::Level(0.3, 22050, 2, 0.5f), 22050));
    api_->SndPlay(a, QStringLiteral("S1"), false);
    // Waits 0.3 s while the WAV lasts 0.5 s, so the samples lie wholly over it and all of them are
    // heard at 0.75.
    engine_->PlayFromStart(QStringLiteral("speech"), true);
    QVERIFY(PlayedOut({ QStringLiteral("N47S1") }));
    const Mix mix = Finish();
    QVERIFY2(std::fabs(mix.SecondsAt(0.75f) - 0.3) < 0.02, qPrintable(QString::number(mix.SecondsAt(0.75f))));
}

void TestSoundEngine::PlayingAgainStartsFromTheBeginning_data()
{
    QTest::addColumn<bool>("midi");
    QTest::addColumn<double>("seconds");
    QTest::newRow("wav") << false << 1.0;
    QTest::newRow("mid") << true << 1.0;
    QTest::newRow("wav longer than the buffer") << false << 2.5; // decoded anew from its start
}

void TestSoundEngine::PlayingAgainStartsFromTheBeginning()
{
    QFETCH(bool, midi);
    QFETCH(double, seconds);
    const QString path = dir_->filePath(midi ? QStringLiteral("m.mid") : QStringLiteral("a.wav"));
    // 960 ticks are two quarter notes of 0.5 s each.
    if (midi)
        QVERIFY(Fixtures::WriteBytes(path, Fixtures::Midi({ { 0, 960 } }))); // held 1 s
    else
        QVERIFY(Fixtures::WriteWav(path, seconds, 0.25f));
    Start();
    const QString alias = QStringLiteral("N47S1");
    // Opened on the engine itself, because SndPlay would open the file anew; here one open alias
    // is stopped and started again.
    QVERIFY(engine_->Open(path, midi ? SoundDeviceType::Sequencer : SoundDeviceType::WaveAudio, alias));
    const qint64 started = mixed_;
    engine_->PlayFromStart(alias, false);
    QTest::qWait(400);
    engine_->Stop(alias);
    // Taken after Stop, so it is no less than what was heard of the first part.
    const double firstPart = double(mixed_ - started) / kRate;
    // The whole sound again, not the rest of it.
    const qint64 from = mixed_;
    engine_->PlayFromStart(alias, true);
    const qint64 waited = mixed_ - from;
    // Going on from the stop would fall short: of a 1.0 s sound about 0.6 s or 26460 frames would
    // be left, while at least 43588 are asked for.
    QVERIFY2(waited >= Frames(seconds) - kBuffer, qPrintable(QString::number(waited)));
    QVERIFY(!engine_->IsPlaying(alias));
    const Mix mix = Finish();
    // The part played before the stop, then all of it once.
    const double heard = mix.SecondsAt(0.25f);
    // Only the WAV has a level to look for. At 1.0 s with 0.4 s played before the stop, about 1.4
    // s is heard in all.
    if (!midi)
        QVERIFY2(heard > seconds + 0.05 && heard < seconds + firstPart + 0.03,
            qPrintable(QStringLiteral("%1 after %2").arg(heard).arg(firstPart)));
}

void TestSoundEngine::RapidChangesKeepTheMixerWhole()
{
    // Opening, cutting and closing while the audio thread mixes: nothing
    // may crash, hang or stay open.
    const QString a = Wav("a.wav", 0.3, 0.25f);
    const QString m = dir_->filePath(QStringLiteral("m.mid"));
    const QString bad = dir_->filePath(QStringLiteral("bad.mid"));
    QVERIFY(Fixtures::WriteBytes(m, Fixtures::Midi({ { 0, 240 }, { 0, 240 } })));
    QVERIFY(Fixtures::WriteBytes(bad, QByteArray("MThd")));
    Start();
    // In each round of six, S2 gets the first WAV and the missing file, and S1 gets a MIDI, the
    // broken MIDI, a MIDI and a WAV. The broken file thus lands on a slot where a MIDI has just
    // started.
    const QString files[] = { a, m, bad, dir_->filePath(QStringLiteral("gone.wav")), m, a };
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 120; ++i) {
        api_->SndPlay(files[i % 6], i % 3 ? QStringLiteral("S1") : QStringLiteral("S2"), false);
        // Most calls follow each other without a pause; the short wait at every tenth lets the
        // mixer run in between.
        if (i % 10 == 0)
            QTest::qWait(3);
    }
    api_->SndCloseAll();
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    for (const char* s : { "S1", "S2" })
        QVERIFY(!engine_->IsOpen(api_->Alias(QLatin1String(s))));
}

void TestSoundEngine::NoDeviceReturnsAtOnce()
{
    // Overrides the driver init has set, and must come before the first sound, which opens the
    // device.
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    const QString a = Wav("a.wav", 5.0, 0.25f);
    const QString m = dir_->filePath(QStringLiteral("m.mid"));
    QVERIFY(Fixtures::WriteBytes(m, Fixtures::Midi({ { 0, 4800 } }))); // 5 s
    Start();
    QElapsedTimer clock;
    clock.start();
    api_->SndPlay(a, QStringLiteral("S1"), true);
    api_->SndPlay(m, QStringLiteral("S2"), true);
    api_->SndPlay(a, QStringLiteral("S3"), false);
    api_->SndCloseAll();
    // No wait for any of the sounds, each 5 s long.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!engine_->DeviceReady());
    // The library's own reason, naming the driver asked for.
    QVERIFY2(engine_->DeviceError().startsWith(QStringLiteral("SDL_InitSubSystem(SDL_INIT_AUDIO): "))
            && engine_->DeviceError().contains(QStringLiteral("no-such-driver")),
        qPrintable(engine_->DeviceError()));
    QVERIFY(!engine_->IsOpen(QStringLiteral("N47S1")));
    // Without a device the MIDI call gives up before it loads the font.
    QVERIFY(!engine_->SoundFontLoaded());
}

void TestSoundEngine::StuckDeviceDoesNotHangSynchronousPlay()
{
    // The disk driver then asks for a buffer only every 4 s.
    qputenv("SDL_DISKAUDIODELAY", "4000");
    const QString a = Wav("a.wav", 0.3, 0.25f);
    Start();
    QElapsedTimer clock;
    clock.start();
    api_->SndPlay(a, QStringLiteral("S1"), true);
    // Measured by the clock here, because the frame count stands still while the device asks for
    // nothing.
    const qint64 ms = clock.elapsed();
    const qint64 waited = mixed_;
    // Given time, then no longer held by a device that does not take the
    // sound: back before it asked for its second buffer, 4 s after its first.
    QVERIFY2(ms >= 1000, qPrintable(QString::number(ms)));
    // At most the first buffer has left the mixer. The whole sound is 13230 frames or 26 buffers,
    // which at 4 s each would take over 100 s.
    QVERIFY2(waited <= kBuffer, qPrintable(QString::number(waited)));
}

void TestSoundEngine::SynchronousWaitIsBounded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: a 3 s WAV
    QTest::newRow("midi claiming 4.5e9 s") << QStringLiteral("endless.mid") << Fixtures::EndlessMidi();
    QTest::newRow("wav longer than the wait") << QStringLiteral("long.wav") << QByteArray();
}

void TestSoundEngine::SynchronousWaitIsBounded()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = dir_->filePath(name);
    if (bytes.isEmpty())
        QVERIFY(Fixtures::WriteWav(path, 3.0, 0.25f));
    else
        QVERIFY(Fixtures::WriteBytes(path, bytes));
    SoundEngineOptions options;
    // Caps a synchronous wait at 1 s, whatever length the file claims, so that the test need not
    // sit through the default limit.
    options.maxWaitMs = 1000;
    Start(options);
    QElapsedTimer clock;
    clock.start();
    api_->SndPlay(path, QStringLiteral("S2"), true);
    const qint64 ms = clock.elapsed();
    const qint64 waited = mixed_;
    // The whole wait, and back while a 3 s sound would still play.
    QVERIFY2(ms >= 950, qPrintable(QString::number(ms)));
    // 3 s are 132300 frames; fewer means the call came back before the WAV could have ended.
    QVERIFY2(waited < Frames(3), qPrintable(QString::number(waited)));
    // The sound itself goes on, as an asynchronous one would.
    QVERIFY(engine_->IsPlaying(QStringLiteral("N47S2")));
}

void TestSoundEngine::LongSoundPlaysWholeThroughTheBuffer()
{
    // Several times the decoded buffer: every frame once, none twice.
    const QString a = Wav("long.wav", 4.0, 0.25f);
    Start();
    api_->SndPlay(a, QStringLiteral("S1"), true);
    const qint64 waited = mixed_;
    // With 4 s as 176400 frames, the wait must be at least 175888 and less than 220500.
    QVERIFY2(waited >= Frames(4) - kBuffer && waited < Frames(5), qPrintable(QString::number(waited)));
    const Mix mix = Finish();
    // 0.005 s is about 220 frames, less than half a buffer, so a single buffer of 512 lost or
    // played twice would fail.
    QVERIFY2(
        std::fabs(mix.SecondsAt(0.25f) - 4.0) < 0.005, qPrintable(QString::number(mix.SecondsAt(0.25f))));
}

void TestSoundEngine::HostileFilesPlayInBoundedMemory_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // In the 16-bit rows both bytes of a sample are 0x10, so it reads 0x1010 = 4112, and 4112 /
    // 32768 is about 0.125.
    QTest::addColumn<float>("level"); // of its samples, as heard

    // 944 bytes: 450 samples at 1 Hz, 450 s at the output rate.
    QTest::newRow("1 Hz") << Fixtures::WavBytes(1, 1, 16, 900, '\x10') << 0x1010 / 32768.f;
    // 8 MB at 2 GHz: 4 ms of sound.
    QTest::newRow("2 GHz") << Fixtures::WavBytes(2000000000, 1, 16, 8 << 20, '\x10') << 0x1010 / 32768.f;
    // 8-bit WAV samples are unsigned around 128: 0xA0 is 160, and (160 - 128) / 128 = 0.25.
    QTest::newRow("10 minutes") << Fixtures::WavBytes(8000, 1, 8, 8000 * 600, '\xA0') << 0.25f;
}

void TestSoundEngine::HostileFilesPlayInBoundedMemory()
{
    QFETCH(QByteArray, bytes);
    QFETCH(float, level);
    const QString path = dir_->filePath(QStringLiteral("hostile.wav"));
    QVERIFY(Fixtures::WriteBytes(path, bytes));
    bytes.clear();
    const QString warm = Wav("warm.wav", 0.01, 0.f);
    Start();
    // Silent, so it adds nothing to the levels, and synchronous, so what opening the device
    // allocates is already held when the peak is reset and does not count against the file.
    api_->SndPlay(warm, QStringLiteral("S4"), true); // the device opens
    AllocationCounter::ResetPeak();
    api_->SndPlay(path, QStringLiteral("S1"), false);
    QVERIFY(engine_->IsOpen(QStringLiteral("N47S1")));
    QTest::qWait(400);
    api_->SndCloseAll();
    // A few buffers' worth, however long the file plays at the output rate.
    const long long held = AllocationCounter::PeakAboveReset();
    // The shift binds before the comparison, so the limit is 8388608 bytes. Decoding the 1 Hz file
    // whole, as stereo floats at the output rate, would take 450 * 44100 * 8, about 159 million.
    QVERIFY2(held < 8 << 20, qPrintable(QString::number(held)));
    const Mix mix = Finish();
    // More than 44 frames. The 2 GHz row is the shortest, with 4194304 samples in about 2.1 ms or
    // 92 output frames.
    QVERIFY2(mix.SecondsAt(level) > 0.001, qPrintable(QString::number(mix.SecondsAt(level))));
}

void TestSoundEngine::SourceIsReadOffTheCallersThread()
{
    const QString a = Wav("a.wav", 0.5, 0.25f);
    std::vector<std::thread::id> readers;
    Start();
    // A null source is refused, and the alias can still be opened afterwards.
    QVERIFY(!engine_->OpenSource(QStringLiteral("speech"), nullptr));
    api_->SndPlay(a, QStringLiteral("S1"), false);
    // 4410 frames at 22050 Hz are 0.2 s. At 50 frames a read they need 89 reads that give
    // something, with an empty one at every third call. An empty read must not be taken for the
    // end, which only AtEnd tells.
    QVERIFY(engine_->OpenSource(
        QStringLiteral("speech"), std::make_unique<LevelSource>(22050 / 5, 0.5f, 50, &readers)));
    const qint64 from = mixed_;
    engine_->PlayFromStart(QStringLiteral("speech"), true);
    QVERIFY2(mixed_ - from >= Frames(0.2) - kBuffer, qPrintable(QString::number(mixed_ - from)));
    // Lets the WAV run out as well before the recording ends.
    QTest::qWait(500);
    const Mix mix = Finish(); // the feeder has stopped: `readers` is ours alone
    // 0.2 s over the WAV and none of it lost to the slow source.
    QVERIFY2(
        std::fabs(mix.SecondsAt(0.75f) - 0.2) < 0.005, qPrintable(QString::number(mix.SecondsAt(0.75f))));
    QVERIFY(!readers.empty());
    // The predicate runs on the test's thread, so its id stands for the caller. Reads made while
    // opening or starting the source count too.
    QVERIFY(std::none_of(
        readers.begin(), readers.end(), [](std::thread::id id) { return id == std::this_thread::get_id(); }));
}

void TestSoundEngine::SampleStreamIgnoresPlayFromStart()
{
    // A level for a second, pulled on the audio thread.
    class Level : public ISampleStream {
    public:
        std::atomic<int> left { kRate };
        bool MixInto(float* out, int frames, int) override
        {
            // Adds to the buffer instead of setting it, so other sounds in it are kept. In calls
            // of 512 frames, 86 take 44032 of the 44100; the next adds the last 68 and returns
            // false at once, which ends the stream.
            const int n = std::min(frames, left.load());
            for (int i = 0; i < 2 * n; ++i)
                out[i] += 0.5f;
            left -= n;
            return left > 0;
        }
    };
    Start();
    const QString alias = QStringLiteral("N47Speech");
    QVERIFY(engine_->OpenStream(alias, std::make_shared<Level>()));
    engine_->PlayFromStart(alias, true); // it cannot start again: nothing to do
    engine_->PlayFromStart(alias, false);
    // The stream plays from the moment it is opened, though neither call above started it. Had the
    // synchronous one waited, it would be over by now.
    QVERIFY(engine_->IsPlaying(alias)); // back before its end
    QTRY_VERIFY_WITH_TIMEOUT(!engine_->IsPlaying(alias), 20000);
    const Mix mix = Finish();
    // One second in all: neither call cut the stream short or made it play again.
    QVERIFY2(std::fabs(mix.SecondsAt(0.5f) - 1.0) < 0.005, qPrintable(QString::number(mix.SecondsAt(0.5f))));
}

// Creates a QCoreApplication without a GUI, which the timers, waits and posted events above need.
QTEST_GUILESS_MAIN(TestSoundEngine)
#include "TestSoundEngine.moc"
