// Figures of the sound player: latency from SndPlay to the first audible
// sample leaving the mixer, the memory the first MIDI costs, and what a
// hostile or long file costs the caller against a short WAV.
#include "SoundFixtures.h"
#include "sound/SoundDecode.h"
#include "sound/SoundEngine.h"
#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The key carries its own colon. For a line "VmRSS:   5120 kB" the rest is trimmed and split at
// the space, which gives 5120. The result is -1 when the file cannot be opened or no line starts
// with the key.
long StatusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray k(key);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

long RssKb()
{
    return StatusKb("VmRSS:");
}

// Starts the peak resident size (VmHWM) anew at the present size.
bool ResetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// Nearest rank, with p from 0 to 1; the values are taken by copy because they are sorted here. For
// 60 values, p = 0.95 gives 0.95 * 59 + 0.5 = 56.55, so index 56, and p = 1 gives index 59. An
// empty list gives 0, and that test has to come first, since size() - 1 would wrap round.
double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// One case of the hostile-file figures: call time (median, max) and the
// peak above the size before, printed as "ms ms kB".
int RunOne(const QString& path, const QString& warmWav, const QString& warmMid)
{
    SoundEngine engine;
    mdlSndAPI api(QStringLiteral("N47"), engine);
    // The device opens and a short sound plays; for a MIDI the SoundFont loads.
    api.SndPlay(warmWav, QStringLiteral("S2"), true);
    if (path.endsWith(QLatin1String("mid")))
        api.SndPlay(warmMid, QStringLiteral("S2"), true);
    // With the warm-up sounds closed, the size read below already holds the opened device and, for
    // a MIDI, the SoundFont, so neither is charged to the file under test.
    api.SndCloseAll();
    // Nothing is printed on this way out, so the parent does not find its three fields and reports
    // the case as failed.
    if (!engine.DeviceReady())
        return 1;
    QTest::qWait(200);
    // The peak is brought down to the present size before that size is read. VmHWM minus this
    // value at the end is then the growth during the three runs, without the warm-up's own peak.
    ResetPeakRss();
    const long before = RssKb();
    std::vector<double> calls;
    for (int run = 0; run < 3; ++run) {
        const auto t0 = Clock::now();
        api.SndPlay(path, QStringLiteral("S1"), false);
        // The time stops when SndPlay returns. The second of playing that follows is outside the
        // call time, but what it allocates still counts in the peak.
        calls.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        QTest::qWait(1000);
        api.SndCloseAll();
        QTest::qWait(100);
    }
    // The parent reads these three fields by position: median, maximum, peak. With three calls, p
    // = 0.5 gives 0.5 * 2 + 0.5 = 1.5, so index 1, the middle one.
    std::printf("%.3f %.3f %ld\n", Percentile(calls, 0.5), Percentile(calls, 1), StatusKb("VmHWM:") - before);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The sound card when there is one, else SDL's dummy driver (real time).
    const bool driverGiven = qEnvironmentVariableIsSet("SDL_AUDIODRIVER");
    QCoreApplication app(argc, argv);
    // Child mode, started by the loop over the cases at the end of main: the file to test, then
    // the warm-up WAV and MIDI. It comes after the application object, which the event loop inside
    // qWait needs.
    if (argc == 5 && QByteArray(argv[1]) == "--one")
        return RunOne(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
            QString::fromLocal8Bit(argv[4]));
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("key.wav"));
    const QString mid = dir.filePath(QStringLiteral("chime.mid"));
    Fixtures::WriteWav(wav, 0.05, 0.3f);
    Fixtures::WriteBytes(mid, Fixtures::Midi({ { 0, 240 }, { 0, 240 } }));

    SoundEngineOptions options;
    // The figure 512 stands again in periodMs and in the printed text; all of them have to change
    // together.
    options.bufferFrames = 512;
    auto engine = std::make_unique<SoundEngine>(options);
    // The device opens at the first sound; do that before measuring.
    engine->Open(wav, SoundDeviceType::WaveAudio, QStringLiteral("warm-up"));
    // A driver named in the environment is kept even if it fails to open; the fallback is tried
    // only when none was given.
    if (!engine->DeviceReady() && !driverGiven) {
        // Set before the new engine opens its device. The child processes inherit the variable, so
        // they run on the same driver.
        qputenv("SDL_AUDIODRIVER", "dummy");
        engine = std::make_unique<SoundEngine>(options);
        engine->Open(wav, SoundDeviceType::WaveAudio, QStringLiteral("warm-up"));
    }
    if (!engine->DeviceReady()) {
        std::printf("no sound device\n");
        return 1;
    }
    engine->Close(QStringLiteral("warm-up"));
    mdlSndAPI api(QStringLiteral("N47"), *engine);

    // Both are clock ticks, with 0 meaning "not set". They are atomic because the output tap and
    // the trial loop share them.
    std::atomic<Clock::rep> armed { 0 }, heard { 0 };
    // Once heard is set the tap ignores later blocks, so the first time stays. The time is taken
    // when a block passes the tap, not at the sample's place in the block, so the latency is only
    // as fine as one block.
    engine->SetOutputTap([&](const float* s, int frames) {
        if (armed.load() == 0 || heard.load() != 0)
            return;
        // A frame holds a left and a right sample, hence twice the frame count.
        for (int i = 0; i < 2 * frames; ++i)
            if (s[i] != 0.f) {
                heard = Clock::now().time_since_epoch().count();
                return;
            }
    });

    const double periodMs = 512.0 * 1000.0 / engine->SampleRate();
    std::vector<double> latency, call;
    for (int trial = 0; trial < 60; ++trial) {
        heard = 0;
        const auto t0 = Clock::now();
        armed = t0.time_since_epoch().count();
        api.SndPlay(wav, QStringLiteral("S1"), false);
        const auto t1 = Clock::now();
        // A trial is given up after one second. It then adds a call time but no latency, and the
        // difference between the two lists is printed as trials never heard.
        while (heard.load() == 0 && Clock::now() - t0 < std::chrono::seconds(1))
            QTest::qWait(1);
        armed = 0;
        // Dividing by 1e6 takes the clock's ticks as nanoseconds, as they are in libstdc++.
        if (heard.load() != 0)
            latency.push_back(double(heard.load() - t0.time_since_epoch().count()) / 1e6);
        call.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        QTest::qWait(70 + trial % 7); // let it end; vary the phase against the buffer
    }
    std::printf("device rate %d Hz, buffer 512 frames = %.2f ms (baseline: one buffer period)\n",
        engine->SampleRate(), periodMs);
    std::printf("SndPlay of a 50 ms WAV, %zu trials\n", call.size());
    std::printf(
        "  call returns     median %.2f ms  max %.2f ms\n", Percentile(call, 0.5), Percentile(call, 1));
    std::printf("  first sound out  min %.2f  median %.2f  p95 %.2f  max %.2f ms  (goal < 30 ms)\n",
        Percentile(latency, 0), Percentile(latency, 0.5), Percentile(latency, 0.95), Percentile(latency, 1));
    std::printf("  median / buffer period = %.2f\n", Percentile(latency, 0.5) / periodMs);
    if (latency.size() != call.size())
        std::printf("  %zu trials never heard\n", call.size() - latency.size());

    const long before = RssKb();
    QElapsedTimer clock;
    clock.start();
    // The engine is called directly here so that the open is timed apart from the playing. The
    // alias comes from the api, so SndCloseAll can go by the same name for the slot.
    engine->Open(mid, SoundDeviceType::Sequencer, api.Alias(QStringLiteral("S3")));
    const qint64 firstOpenMs = clock.elapsed();
    engine->PlayFromStart(api.Alias(QStringLiteral("S3")), true);
    const long afterFirst = RssKb();
    clock.restart();
    api.SndPlay(mid, QStringLiteral("S2"), false); // a second synthesizer
    const qint64 secondOpenMs = clock.elapsed();
    QTest::qWait(1200);
    const long afterSecond = RssKb();
    std::printf("resident memory (VmRSS)\n");
    std::printf("  before the first MIDI          %7ld kB\n", before);
    std::printf("  after the first MIDI played    %7ld kB  (+%ld kB, SoundFont %s; its open took %lld ms)\n",
        afterFirst, afterFirst - before, engine->SoundFontLoaded() ? "loaded" : "missing",
        static_cast<long long>(firstOpenMs));
    std::printf("  after a MIDI on a second slot  %7ld kB  (+%ld kB; its open took %lld ms)\n", afterSecond,
        afterSecond - afterFirst, static_cast<long long>(secondOpenMs));
    api.SndCloseAll();

    // Hostile and long files, asynchronous as the keys play them, each in a
    // fresh process so that no buffer is left over from an earlier case.
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        Fixtures::WriteBytes(path, bytes);
        return path;
    };
    // The baseline has to stay first, since the rows after it are compared with the figures it
    // leaves behind. The files are all written while this array is built, before the first child
    // starts.
    const std::pair<const char*, QString> cases[] = {
        { "50 ms WAV (baseline)", wav },
        { "10 min WAV, 44.1 kHz 16-bit mono (53 MB)",
            write("ten.wav", Fixtures::WavBytes(44100, 1, 16, 44100 * 2 * 600, '\x10')) },
        { "WAV at 2,000,000,000 Hz (128 MB)",
            write("fast.wav", Fixtures::WavBytes(2000000000, 1, 16, 128 << 20, '\x10')) },
        { "WAV at 1 Hz (944 bytes)", write("slow.wav", Fixtures::WavBytes(1, 1, 16, 900, '\x10')) },
        { "MIDI claiming 4.5e9 s (44 bytes)", write("endless.mid", Fixtures::EndlessMidi()) },
        { "MIDI at the event limit (1 MB)",
            write("most.mid",
                Fixtures::Midi(
                    std::vector<std::pair<int, int>>((SoundDecode::kMaxMidiEvents - 3) / 2, { 1, 1 }))) },
        { "MIDI of 1.5 million notes (12 MB), refused",
            write("many.mid", Fixtures::Midi(std::vector<std::pair<int, int>>(1500000, { 1, 1 }))) },
    };
    std::printf("SndPlay, asynchronous, 3 calls each in a fresh process; peak: most resident (VmHWM) while\n"
                "each sound played 1 s, above the size before the first call\n");
    double baseCall = 0;
    long baseKb = 0;
    for (const auto& [label, path] : cases) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--one"), path, wav, mid });
        child.waitForFinished(120000);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        // A child that failed early or ran past the two minutes has not printed three fields;
        // splitting empty output gives a single empty one.
        if (f.size() != 3) {
            std::printf("  %-42s failed: %s\n", label, child.readAllStandardError().constData());
            continue;
        }
        const double callMs = f[0].toDouble();
        const long peakKb = f[2].toLong();
        // Taken before the row is printed, so the baseline's own row compares with itself and
        // shows +0 kB.
        if (path == wav) {
            baseCall = callMs;
            baseKb = peakKb;
        }
        // The lower bound of 0.001 ms keeps the division defined when the baseline call was
        // printed as 0.000.
        std::printf("  %-42s call median %8.2f ms  max %8.2f ms = %7.1fx baseline;  peak +%7ld kB, %+7ld kB "
                    "against baseline\n",
            label, callMs, f[1].toDouble(), callMs / std::max(baseCall, 1e-3), peakKb, peakKb - baseKb);
    }
    return 0;
}
