// The real speech voice: the module, MeCab and eSpeak NG, heard through
// SDL's disk driver, which writes the mix to a file in real time.
#include "AllocationCounter.h"
#include "sound/SoundEngine.h"
#include "sound/SpeechEngine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Checks the speech engine by what the mixer really puts out, not only by what it reports. The
// playing tests build a SoundEngine with a Meter tapped into its output and a SpeechEngine on top
// of it, call Speak or Stop, then compare Status with the loud frames counted. Status is 0 when
// idle, 1 while speaking and -1 when a needed part is missing. The SDL driver must be named in the
// environment before Start, and cleanup takes the objects down in order of dependence.
constexpr float kLoud = 0.02f;
const QString kSentence = u"次は、市役所前です。お降りの方はお知らせください。"_s;

// Frames the mixer has produced and how many of them were loud, counted as
// they leave the mixer.
struct Meter {
    std::atomic<qint64> frames { 0 };
    std::atomic<qint64> loud { 0 };
    std::atomic<qint64> lastLoud { -1 };
    std::atomic<qint64> firstLoud { -1 };
    // Runs of sound parted by at least `gap` frames of silence, as
    // (first, last) loud frames; filled on the mixer's thread, read once silent.
    qint64 gap = 0;
    std::vector<std::pair<qint64, qint64>> bursts;

    void Tap(const float* s, int n)
    {
        const qint64 base = frames.load();
        for (int i = 0; i < n; ++i) {
            if (std::fabs(s[2 * i]) > kLoud) {
                if (gap > 0) {
                    if (bursts.empty() || base + i - bursts.back().second > gap)
                        bursts.push_back({ base + i, base + i });
                    bursts.back().second = base + i;
                }
                ++loud;
                lastLoud = base + i;
                if (firstLoud < 0)
                    firstLoud = base + i;
            }
        }
        frames += n;
    }
};

} // namespace

class TestSpeechEngine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void KanjiSentenceIsSpoken();
    void StopSilencesWithinOneBuffer();
    void SecondSpeakReplacesTheFirst();
    void LongAnnouncementHoldsLittle();
    void EnglishFollowsWhenTurnedOn();
    void ProbeNeedsModuleDictionaryAndVoice();
    void MissingPartsReportMinusOne_data();
    void MissingPartsReportMinusOne();

private:
    void Start(const SpeechEngineOptions& options, SpeechEngine::Unavailable onUnavailable = {});
    void Start() { Start(Options()); }
    static SpeechEngineOptions Options();
    bool WaitSilent(int ms);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<SoundEngine> sound_;
    std::unique_ptr<SpeechEngine> speech_;
    Meter meter_;
};

SpeechEngineOptions TestSpeechEngine::Options()
{
    SpeechEngineOptions o;
    o.modulePath = QStringLiteral(N47_SPEECH_MODULE);
    return o;
}

void TestSpeechEngine::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_->filePath(QStringLiteral("mix.raw"))));
    meter_.frames = 0;
    meter_.loud = 0;
    meter_.lastLoud = -1;
    meter_.firstLoud = -1;
    meter_.gap = 0;
    meter_.bursts.clear();
}

void TestSpeechEngine::cleanup()
{
    // The voice holds a reference to the mixer, so it goes first; the mix file lies in dir_, so
    // the directory goes last.
    speech_.reset();
    sound_.reset();
    dir_.reset();
}

void TestSpeechEngine::Start(const SpeechEngineOptions& options, SpeechEngine::Unavailable onUnavailable)
{
    sound_ = std::make_unique<SoundEngine>();
    sound_->SetOutputTap([this](const float* s, int n) { meter_.Tap(s, n); });
    speech_ = std::make_unique<SpeechEngine>(
        *sound_, QStringLiteral("N47Speech"), options, std::move(onUnavailable));
}

// True only if the voice came to rest at 0. A status of -1 ends the loop at once and gives false,
// as does a timeout with the status still 1.
bool TestSpeechEngine::WaitSilent(int ms)
{
    QElapsedTimer t;
    t.start();
    while (speech_->Status() == 1 && t.elapsed() < ms)
        QTest::qWait(10);
    return speech_->Status() == 0;
}

void TestSpeechEngine::KanjiSentenceIsSpoken()
{
    Start();
    QCOMPARE(speech_->Status(), 0);
    speech_->Speak(kSentence);
    // Handed over, not spoken in the call: seconds of it are still to come.
    QVERIFY2(meter_.loud < sound_->SampleRate(), qPrintable(QString::number(meter_.loud)));
    QCOMPARE(speech_->Status(), 1);
    QVERIFY(WaitSilent(20000));
    QVERIFY(speech_->Loaded());
    speech_->Prepare(); // loaded already: nothing more
    QCOMPARE(speech_->Status(), 0);
    const int rate = sound_->SampleRate();
    // Two phrases of speech: seconds of loud samples, not a click.
    QVERIFY2(meter_.loud > rate, qPrintable(QString::number(double(meter_.loud) / rate)));
    QVERIFY(meter_.firstLoud >= 0);
}

void TestSpeechEngine::StopSilencesWithinOneBuffer()
{
    Start();
    // Said three times so that the voice is still busy when half a second of loud frames has been
    // counted.
    speech_->Speak(kSentence + kSentence + kSentence);
    QTRY_VERIFY_WITH_TIMEOUT(meter_.loud > sound_->SampleRate() / 2, 10000);
    // Read before Stop, so the allowance of 1024 frames starts no later than the call: stopped at
    // 48000, the last loud frame must lie below 49024.
    const qint64 stoppedAt = meter_.frames;
    speech_->Stop();
    QCOMPARE(speech_->Status(), 0);
    sound_->PlayFromStart(QStringLiteral("N47Speech"), false); // a stopped voice stays stopped
    QTest::qWait(500);
    // The buffer being mixed when Stop came may still carry the voice.
    QVERIFY2(meter_.lastLoud < stoppedAt + 2 * 512,
        qPrintable(QStringLiteral("%1 frames after the stop").arg(meter_.lastLoud - stoppedAt)));
}

void TestSpeechEngine::SecondSpeakReplacesTheFirst()
{
    Start();
    speech_->Speak(kSentence + kSentence + kSentence + kSentence); // about 15 s
    QTRY_VERIFY_WITH_TIMEOUT(meter_.loud > sound_->SampleRate() / 4, 10000);
    const qint64 before = meter_.loud;
    speech_->Speak(u"発車します。"_s); // about a second
    QVERIFY(WaitSilent(20000));
    // The short one and at most a buffer of the first, not its 15 s.
    const double heard = double(meter_.loud - before) / sound_->SampleRate();
    QVERIFY2(heard < 3, qPrintable(QString::number(heard)));
    // The first sentence does not go on underneath.
    const qint64 silentAt = meter_.frames;
    QTest::qWait(500);
    QVERIFY(meter_.lastLoud < silentAt);
}

void TestSpeechEngine::LongAnnouncementHoldsLittle()
{
    Start();
    speech_->Speak(u"発車します。"_s); // the module loads
    QVERIFY(WaitSilent(20000));
    // Half a million characters, hours of speech: spoken from its start at
    // once, in the memory of a short one, and given back after the stop.
    const QString text = kSentence.repeated(20000);
    AllocationCounter::ResetPeak();
    const qint64 before = meter_.loud;
    speech_->Speak(text);
    QTRY_VERIFY_WITH_TIMEOUT(meter_.loud - before > sound_->SampleRate(), 20000);
    QTest::qWait(1000); // time for a synthesiser faster than the voice to run ahead
    speech_->Stop();
    const long long peak = AllocationCounter::PeakAboveReset();
    QVERIFY2(peak < 16 << 20, qPrintable(QString::number(peak)));
    // Less than the samples that were buffered ahead (about 1.5 MB while
    // held): the stream's buffer is freed once the mixer has let it go.
    QTRY_VERIFY2_WITH_TIMEOUT(AllocationCounter::HeldAboveReset() < 1 << 20,
        qPrintable(QString::number(AllocationCounter::HeldAboveReset())), 5000);
}

void TestSpeechEngine::EnglishFollowsWhenTurnedOn()
{
    const QString japanese = u"次は、呉羽駅です。"_s;
    const QString english = u"The next stop is Kureha Station."_s;
    Start();
    int rate = 0;
    using Bursts = std::vector<std::pair<qint64, qint64>>;
    const auto say = [&](bool on, const QString& ja, const QString& en) -> Bursts {
        SpeechParams p;
        p.english = on;
        speech_->SetParams(p);
        meter_.bursts.clear();
        speech_->Speak(ja, en);
        rate = sound_->SampleRate(); // the device is open now
        meter_.gap = rate / 2; // the pause between the languages is longer, a comma's shorter
        if (!WaitSilent(20000))
            return {}; // still speaking: fails the counts below
        QTest::qWait(200); // the mixer's last buffers
        return meter_.bursts;
    };
    const auto seconds
        = [&rate](const std::pair<qint64, qint64>& b) { return double(b.second - b.first) / rate; };

    // Off: the Japanese alone, whatever English there is.
    const auto off = say(false, japanese, english);
    QCOMPARE(off.size(), size_t(1));
    // On: the Japanese, a pause, then the English.
    const auto on = say(true, japanese, english);
    QCOMPARE(on.size(), size_t(2));
    QVERIFY(std::abs(seconds(on[0]) - seconds(off[0])) < 0.05);
    // The second burst is the English voice's: as long as that voice saying
    // the line alone, not as the Japanese voice reads the same letters.
    const auto alone = say(true, QString(), english);
    QCOMPARE(alone.size(), size_t(1));
    QVERIFY2(std::abs(seconds(on[1]) - seconds(alone[0])) < 0.05,
        qPrintable(QStringLiteral("%1 s and %2 s").arg(seconds(on[1])).arg(seconds(alone[0]))));
    const auto readInJapanese = say(false, english, QString());
    double total = 0;
    for (const auto& b : readInJapanese)
        total += seconds(b);
    QVERIFY2(std::abs(total - seconds(alone[0])) > 0.3,
        qPrintable(QStringLiteral("%1 s and %2 s").arg(total).arg(seconds(alone[0]))));
    // On, but no English name: the Japanese alone.
    QCOMPARE(say(true, japanese, QString()).size(), size_t(1));
}

void TestSpeechEngine::ProbeNeedsModuleDictionaryAndVoice()
{
    QVERIFY(SpeechEngine::Probe(Options()));
    // One part is broken at a time and the others keep their defaults, so each refusal can only
    // come from that part.
    SpeechEngineOptions noModule = Options();
    noModule.modulePath = QStringLiteral("/nonexistent/libn47_speech.so");
    QVERIFY(!SpeechEngine::Probe(noModule));
    SpeechEngineOptions noDictionary = Options();
    noDictionary.dictionaries = { QStringLiteral("/nonexistent") };
    QVERIFY(!SpeechEngine::Probe(noDictionary));
    SpeechEngineOptions noVoice = Options();
    noVoice.voiceData = { QStringLiteral("/nonexistent/ja_dict") };
    QVERIFY(!SpeechEngine::Probe(noVoice));
}

void TestSpeechEngine::MissingPartsReportMinusOne_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<QByteArray>("driver");
    // An empty module or dictionary column leaves the default from Options in place.
    QTest::newRow("module missing") << u"/nonexistent/libn47_speech.so"_s << QString() << QByteArray("disk");
    QTest::newRow("dictionary missing") << QString() << u"/nonexistent"_s << QByteArray("disk");
    QTest::newRow("not a module") << QStringLiteral(N47_SOURCE_FILE) << QString() << QByteArray("disk");
    QTest::newRow("no sound device") << QString() << QString() << QByteArray("no-such-driver");
}

void TestSpeechEngine::MissingPartsReportMinusOne()
{
    QFETCH(QString, module);
    QFETCH(QString, dictionary);
    QFETCH(QByteArray, driver);
    qputenv("SDL_AUDIODRIVER", driver);
    SpeechEngineOptions o = Options();
    if (!module.isEmpty())
        o.modulePath = module;
    if (!dictionary.isEmpty())
        o.dictionaries = { dictionary };
    int reports = 0;
    Start(o, [&reports](SpeechTrouble, const QString&) { ++reports; });
    speech_->Prepare(); // as a table load does
    QTRY_COMPARE(reports, 1);
    QCOMPARE(speech_->Status(), -1);
    speech_->Speak(kSentence);
    QCOMPARE(speech_->Status(), -1);
    speech_->Speak(kSentence); // nothing more happens, nothing breaks
    speech_->Stop();
    QTest::qWait(50);
    QCOMPARE(reports, 1);
    QCOMPARE(meter_.loud.load(), 0);
}

QTEST_GUILESS_MAIN(TestSpeechEngine)
#include "TestSpeechEngine.moc"
