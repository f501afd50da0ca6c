// Figures of the sound player: latency from SndPlay to the first audible
// sample leaving the mixer, and the memory the first MIDI costs.
#include "SoundFixtures.h"
#include "sound/SoundEngine.h"
#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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

long RssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv)
{
    // The sound card when there is one, else SDL's dummy driver (real time).
    const bool driverGiven = qEnvironmentVariableIsSet("SDL_AUDIODRIVER");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("key.wav"));
    const QString mid = dir.filePath(QStringLiteral("chime.mid"));
    Fixtures::WriteWav(wav, 0.05, 0.3f);
    Fixtures::WriteBytes(mid, Fixtures::Midi({ { 0, 240 }, { 0, 240 } }));

    SoundEngineOptions options;
    options.bufferFrames = 512;
    auto engine = std::make_unique<SoundEngine>(options);
    // The device opens at the first sound; do that before measuring.
    engine->Open(wav, SoundDeviceType::WaveAudio, QStringLiteral("warm-up"));
    if (!engine->DeviceReady() && !driverGiven) {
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

    std::atomic<Clock::rep> armed { 0 }, heard { 0 };
    engine->SetOutputTap([&](const float* s, int frames) {
        if (armed.load() == 0 || heard.load() != 0)
            return;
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
        while (heard.load() == 0 && Clock::now() - t0 < std::chrono::seconds(1))
            QTest::qWait(1);
        armed = 0;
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
    return 0;
}
