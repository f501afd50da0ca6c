// Figures of the announcement tape: from a press of "送り" to the first
// audible speech sample leaving the mixer (first use and warm), against a
// sound effect's first sample through the same mixer; memory the speech
// engine adds when it loads; resident memory while a 10 MB announcement is
// spoken and after it has been stopped; loading a table of 10,000 lines.
#include "SoundFixtures.h"
#include "platform/Cp932.h"
#include "settings/SettingsStore.h"
#include "sound/SoundEngine.h"
#include "sound/SpeechEngine.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <thread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// 20 characters, kanji among them.
const QString kSentence = QStringLiteral("次は、文化会館前です。お降りの方はどうぞ");

// A field of /proc/self/status in kB ("VmRSS", "RssAnon", "RssFile").
long StatusKb(const QByteArray& field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon is added here, so a field name has to match in full and not just as the start of a
    // longer one; the + 1 then skips it.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

long RssKb()
{
    return StatusKb("VmRSS");
}

// The upper middle value when the count is even: 5 values give index 2, 20 would give index 10. An
// empty list gives 0, so the report still prints when no run succeeded.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Max(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Notes the first loud sample leaving the mixer after Arm().
struct FirstLoud {
    // Set by Arm and cleared by the tap at the first loud sample, so one Arm yields at most one
    // time.
    std::atomic<bool> armed { false };
    std::atomic<qint64> at { 0 }; // steady clock, ns

    void Arm()
    {
        // Cleared before armed is set. The other way round, the tap could store a time in between
        // and this line would wipe it out.
        at = 0;
        armed = true;
    }
    void Tap(const float* s, int n)
    {
        if (!armed)
            return;
        // Left and right samples alternate, so n frames hold 2 * n values. The threshold passes
        // over silence and very faint samples, so what is timed is sound one can hear.
        for (int i = 0; i < 2 * n; ++i)
            if (std::fabs(s[i]) > 0.02f) {
                at = Clock::now().time_since_epoch().count();
                armed = false;
                return;
            }
    }
    // ms from `start` to the first loud sample, -1 when none came in time.
    double WaitMs(Clock::time_point start, int timeoutMs)
    {
        // The limit counts from start, not from this call, so time spent inside the press itself
        // is part of it.
        const auto until = start + std::chrono::milliseconds(timeoutMs);
        while (at == 0 && Clock::now() < until) {
            // Events are handled while waiting so that work queued to this thread can go on. The
            // polling step does not blur the result, because the tap has stored the time itself.
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        if (at == 0)
            return -1;
        return double(at - start.time_since_epoch().count()) / 1e6;
    }
};

// Lets the tape drive a speech engine that it does not own. The tape makes and drops this wrapper,
// while the engine stays loaded in the caller and has to outlive it.
class EngineSpeech : public ISpeech {
public:
    explicit EngineSpeech(SpeechEngine& e, bool prepare = true)
        : e_(e)
        , prepare_(prepare)
    {
    }
    void Speak(const QString& text) override { e_.Speak(text); }
    void Stop() override { e_.Stop(); }
    int Status() const override { return e_.Status(); }
    void Adjust(const QString&) override { }
    // With prepare_ false the tape's request to warm up is swallowed, so the engine has to load
    // when the first sentence is spoken.
    void Prepare() override
    {
        if (prepare_)
            e_.Prepare();
    }

private:
    SpeechEngine& e_;
    bool prepare_;
};

// The tape's calls to its window end here, so no drawing enters the figures.
class NoView : public ITapeView {
public:
    void SetTapeCaption(const QString&) override { }
    void SetTapeGroupEnabled(bool) override { }
    void SetTapeButtonsEnabled(bool) override { }
};

// Takes the board's place for a press of the next button; the click does nothing, so stepping the
// board costs no time here.
class NoBoard : public IBoardStepper {
public:
    void Command2Click(int) override { }
};

// Each line is the quoted text followed by ,1,0 and CR LF, in code page 932. The text is encoded
// once and the same bytes are written again and again. If the file cannot be opened, nothing is
// written and no error is given.
void WriteTable(const QString& path, int lines, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    const QByteArray line = '"' + Cp932::Encode(text) + "\",1,0\r\n";
    for (int i = 0; i < lines; ++i)
        f.write(line);
}

// Has to run before the mixer to be measured is made. The probe engine is gone on return, and only
// the environment variable stays. Child processes inherit it and then leave at the first test,
// without a probe of their own.
void UseDummyDriverWithoutCard()
{
    if (qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        return;
    SoundEngine probe;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("probe.wav"));
    Fixtures::WriteWav(wav, 0.01, 0.1f);
    probe.Open(wav, SoundDeviceType::WaveAudio, QStringLiteral("probe"));
    if (!probe.DeviceReady())
        qputenv("SDL_AUDIODRIVER", "dummy");
}

// The first press of "送り" in a fresh process, right after the table load:
// with the load's warm-up under way, or without it, the engine loading at
// the press. Prints "<ms> <rss before kB> <rss after kB> <anonymous kB added>".
int ColdOnce(bool prepare)
{
    UseDummyDriverWithoutCard();
    QTemporaryDir dir;
    WriteTable(dir.filePath(QStringLiteral("1tp.csv")), 3, kSentence);
    FirstLoud loud;
    SoundEngine mixer;
    mdlSndAPI sound(QStringLiteral("N47"), mixer);
    // The mixer's device is open already, as after any earlier sound.
    const QString wav = dir.filePath(QStringLiteral("key.wav"));
    Fixtures::WriteWav(wav, 0.01, 0.1f);
    sound.SndPlay(wav, QStringLiteral("S1"), true);
    mixer.SetOutputTap([&loud](const float* s, int n) { loud.Tap(s, n); });
    SpeechEngine engine(mixer, QStringLiteral("N47Speech"));
    SettingsStore settings;
    settings.SetInt(Setting::AnnouncementSoundByFlag, -1);
    NoView view;
    NoBoard board;
    mdlM_Tape tape(settings, sound, view,
        [&engine, prepare] { return std::make_unique<EngineSpeech>(engine, prepare); });
    tape.TapeInit();
    const long before = RssKb();
    const long anonBefore = StatusKb("RssAnon");
    tape.TapeLoad(dir.path(), QStringLiteral("1"));
    loud.Arm();
    const auto start = Clock::now();
    tape.CmdTapeNextClick(board);
    const double ms = loud.WaitMs(start, 10000);
    // Memory once the engine is surely in: after the voice has spoken.
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until)
        QCoreApplication::processEvents();
    std::printf("%.2f %ld %ld %ld\n", ms, before, RssKb(), StatusKb("RssAnon") - anonBefore);
    return ms < 0 ? 1 : 0;
}

// The press of "送り" on a 10 MB entry, in a fresh process: resident memory
// with the table loaded and a short announcement said (the normal state),
// the most it reaches while the long one is spoken for a few seconds, and
// where it settles after "■". Prints "<normal kB> <peak kB> <after kB>
// <table kB> <ms to speech>".
int LongEntryOnce()
{
    UseDummyDriverWithoutCard();
    QTemporaryDir dir;
    const long empty = RssKb();
    {
        QFile f(dir.filePath(QStringLiteral("1tp.csv")));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write('"' + Cp932::Encode(kSentence) + "\",0,0\r\n\"");
        const QByteArray sentence = Cp932::Encode(kSentence);
        for (qint64 written = 0; written < 10'000'000; written += sentence.size())
            f.write(sentence);
        f.write("\",0,0\r\n");
    }
    SoundEngine mixer;
    FirstLoud loud;
    mixer.SetOutputTap([&loud](const float* s, int n) { loud.Tap(s, n); });
    mdlSndAPI sound(QStringLiteral("N47"), mixer);
    SpeechEngine engine(mixer, QStringLiteral("N47Speech"));
    SettingsStore settings;
    settings.SetInt(Setting::AnnouncementSoundByFlag, -1);
    NoView view;
    NoBoard board;
    mdlM_Tape tape(settings, sound, view, [&engine] { return std::make_unique<EngineSpeech>(engine); });
    tape.TapeInit();
    const long beforeLoad = RssKb();
    tape.TapeLoad(dir.path(), QStringLiteral("1"));
    const long table = RssKb() - beforeLoad;
    const auto waitSilent = [&engine](int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (engine.Status() == 1 && Clock::now() < until) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    };
    const auto settle = [](int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    };
    loud.Arm();
    tape.CmdTapeNextClick(board); // the short one: the engine loads and speaks
    loud.WaitMs(Clock::now(), 20000);
    waitSilent(20000);
    settle(300);
    const long normal = RssKb();

    // The peak, sampled from a thread of its own while the long one speaks.
    std::atomic<bool> sampling { true };
    std::atomic<long> peak { normal };
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), RssKb());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    loud.Arm();
    const auto start = Clock::now();
    tape.CmdTapeNextClick(board);
    const double ms = loud.WaitMs(start, 120000);
    settle(4000);
    tape.TapeStop();
    waitSilent(5000);
    settle(1000);
    sampling = false;
    sampler.join();
    std::printf("%ld %ld %ld %ld %.1f %ld\n", normal, peak.load(), RssKb(), table, ms, empty);
    std::fflush(stdout);
    return ms < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--cold-once")))
        return ColdOnce(!app.arguments().contains(QStringLiteral("--no-warm-up")));
    if (app.arguments().contains(QStringLiteral("--long-entry-once")))
        return LongEntryOnce();
    UseDummyDriverWithoutCard();

    // First use: each run a fresh process.
    struct Cold {
        std::vector<double> ms, rssAdded, anonAdded;
        long rssBefore = 0, rssAfter = 0;
    };
    const auto runCold = [&app](bool warmUp) {
        Cold c;
        for (int i = 0; i < 5; ++i) {
            QProcess p;
            QStringList args { QStringLiteral("--cold-once") };
            if (!warmUp)
                args << QStringLiteral("--no-warm-up");
            p.start(app.applicationFilePath(), args);
            p.waitForFinished(30000);
            const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
            if (f.size() == 4 && f[0].toDouble() >= 0) {
                c.anonAdded.push_back(double(f[3].toLong()) / 1024.0);
                c.ms.push_back(f[0].toDouble());
                c.rssBefore = f[1].toLong();
                c.rssAfter = f[2].toLong();
                c.rssAdded.push_back(double(c.rssAfter - c.rssBefore) / 1024.0);
            }
        }
        return c;
    };
    const Cold coldWarmUp = runCold(true);
    const Cold coldAtPress = runCold(false);

    // Warm: the same press again and again, each time after silence.
    QTemporaryDir dir;
    const int presses = 20;
    WriteTable(dir.filePath(QStringLiteral("1tp.csv")), presses + 1, kSentence);
    FirstLoud loud;
    SoundEngine mixer;
    mdlSndAPI sound(QStringLiteral("N47"), mixer);
    const QString wav = dir.filePath(QStringLiteral("key.wav"));
    Fixtures::WriteWav(wav, 0.05, 0.3f);
    sound.SndPlay(wav, QStringLiteral("S1"), true);
    mixer.SetOutputTap([&loud](const float* s, int n) { loud.Tap(s, n); });
    SpeechEngine engine(mixer, QStringLiteral("N47Speech"));
    SettingsStore settings;
    settings.SetInt(Setting::AnnouncementSoundByFlag, -1);
    NoView view;
    NoBoard board;
    mdlM_Tape tape(settings, sound, view, [&engine] { return std::make_unique<EngineSpeech>(engine); });
    tape.TapeInit();
    tape.TapeLoad(dir.path(), QStringLiteral("1"));
    const auto settle = [] {
        const auto until = Clock::now() + std::chrono::milliseconds(150);
        while (Clock::now() < until)
            QCoreApplication::processEvents();
    };
    // The load's warm-up, and one press to be sure everything is in place.
    tape.CmdTapeNextClick(board);
    loud.Arm();
    loud.WaitMs(Clock::now(), 10000);
    std::vector<double> warm, effect;
    for (int i = 0; i < presses - 1; ++i) {
        tape.TapeStop();
        settle();
        loud.Arm();
        const auto start = Clock::now();
        tape.CmdTapeNextClick(board);
        const double ms = loud.WaitMs(start, 5000);
        if (ms >= 0)
            warm.push_back(ms);
        tape.TapeStop();
        settle();
        // Baseline: a key sound through the same mixer.
        loud.Arm();
        const auto s2 = Clock::now();
        sound.SndPlay(wav, QStringLiteral("S1"), false);
        const double e = loud.WaitMs(s2, 5000);
        if (e >= 0)
            effect.push_back(e);
        settle();
    }

    std::printf("driver: %s, mixer buffer 512 frames\n",
        qgetenv("SDL_AUDIODRIVER").isEmpty() ? "default" : qgetenv("SDL_AUDIODRIVER").constData());
    std::printf("送り -> first audible speech sample, 20-character sentence with kanji:\n");
    std::printf(
        "  first use, engine loading at the press: median %.1f ms, max %.1f ms (%zu fresh processes)\n",
        Median(coldAtPress.ms), Max(coldAtPress.ms), coldAtPress.ms.size());
    std::printf(
        "  first use right after the table load (its warm-up under way): median %.1f ms, max %.1f ms\n",
        Median(coldWarmUp.ms), Max(coldWarmUp.ms));
    std::printf("  warm: median %.1f ms, max %.1f ms over %zu presses (goal <= 150 ms)\n", Median(warm),
        Max(warm), warm.size());
    std::printf("  baseline, a WAV key sound through the same mixer: median %.1f ms (speech/effect %.2f)\n",
        Median(effect), Median(effect) > 0 ? Median(warm) / Median(effect) : 0.0);
    std::printf("resident memory: %.1f MiB before the engine loads, %.1f MiB after it has spoken (+%.1f MiB "
                "median, of which %.1f MiB the program's own memory; the rest are mapped file pages of the "
                "dictionary and libraries, shared and reclaimable)\n",
        double(coldAtPress.rssBefore) / 1024.0, double(coldAtPress.rssAfter) / 1024.0,
        Median(coldAtPress.rssAdded), Median(coldAtPress.anonAdded));

    // A 10 MB entry announced once, in a fresh process.
    {
        QProcess p;
        p.start(app.applicationFilePath(), { QStringLiteral("--long-entry-once") });
        p.waitForFinished(300000);
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() == 6) {
            const auto mib = [&f](int i) { return double(f[i].toLong()) / 1024.0; };
            std::printf(
                "a 10 MB entry (5 million characters) announced once, resident memory: %.1f MiB normal "
                "(table of %.1f MiB loaded, a short announcement said), peak %.1f MiB while it speaks "
                "(+%.1f MiB, goal <= +50), %.1f MiB after ■ (+%.1f MiB); first speech after %.1f ms\n",
                mib(0), mib(3), mib(1), mib(1) - mib(0), mib(2), mib(2) - mib(0), f[4].toDouble());
        } else {
            std::printf(
                "a 10 MB entry announced once: no figures (%s)\n", p.readAllStandardError().constData());
        }
    }

    // Table loads.
    const struct {
        const char* what;
        int lines;
        QString text;
    } tables[] = {
        { "10,000 lines of a 20-character announcement", 10000, kSentence },
        { "10 MB: 10,000 lines of 500 characters", 10000, QString(500, QChar(0x99C5)) },
    };
    for (const auto& t : tables) {
        const QString path = dir.filePath(QStringLiteral("2tp.csv"));
        WriteTable(path, t.lines, t.text);
        std::vector<double> load, read;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer timer;
            timer.start();
            tape.TapeLoad(dir.path(), QStringLiteral("2"));
            load.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                (void)f.readAll();
            read.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("TapeLoad, %s (%lld bytes): median %.2f ms, max %.2f ms (goal < 50 ms); "
                    "reading the bytes alone %.2f ms\n",
            t.what, static_cast<long long>(QFile(path).size()), Median(load), Max(load), Median(read));
        if (tape.TapeCount() != t.lines)
            std::printf("  table count %d, expected %d\n", tape.TapeCount(), t.lines);
    }
    return 0;
}
