// The way of speech samples to the mixer: a synthesiser faster than the
// listener is held a few seconds ahead, whatever the announcement's length.
#include "sound/SpeechStream.h"

#include <QTest>

#include <chrono>
#include <future>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kChunk = 441; // 20 ms, as the voice gives them

// Pushes `seconds` of a level in chunks; returns the chunks pushed.
std::future<int> Produce(SpeechStream& stream, int seconds)
{
    return std::async(std::launch::async, [&stream, seconds] {
        const std::vector<short> chunk(kChunk, 8000);
        int pushed = 0;
        for (int i = 0; i < seconds * kRate / kChunk && !stream.Cancelled(); ++i, ++pushed)
            stream.Push(chunk.data(), kChunk);
        stream.Finish();
        return pushed;
    });
}

bool Ready(std::future<int>& f, int ms)
{
    return f.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
}

} // namespace

class TestSpeechStream : public QObject {
    Q_OBJECT

private slots:
    void ProducerWaitsForTheListener();
    void CancelReleasesAWaitingProducer();
    void PlayedOutStreamFreesItsSamples();
};

void TestSpeechStream::ProducerWaitsForTheListener()
{
    SpeechStream stream(kRate);
    auto producer = Produce(stream, 60);
    const size_t limit = size_t(SpeechStream::kAheadSeconds) * kRate;
    QTRY_VERIFY_WITH_TIMEOUT(stream.Ahead() >= limit, 20000);
    QVERIFY(!Ready(producer, 200)); // held, not a minute of samples
    QVERIFY(stream.Ahead() < limit + kChunk);

    // The mixer plays a second at the source rate: as much comes after.
    std::vector<float> out(2 * kRate);
    QVERIFY(stream.MixInto(out.data(), kRate, kRate));
    QCOMPARE(out[0], 8000 / 32768.f);
    QTRY_VERIFY_WITH_TIMEOUT(stream.Ahead() >= limit, 20000);
    QVERIFY(stream.Ahead() < limit + kChunk);
    QVERIFY(!Ready(producer, 100));
    stream.Cancel();
    QVERIFY(Ready(producer, 20000));
}

void TestSpeechStream::CancelReleasesAWaitingProducer()
{
    SpeechStream stream(kRate);
    auto producer = Produce(stream, 60);
    QTRY_VERIFY_WITH_TIMEOUT(stream.Ahead() >= size_t(SpeechStream::kAheadSeconds) * kRate, 20000);
    QVERIFY(!stream.Release()); // still to be played
    stream.Cancel();
    QVERIFY(Ready(producer, 20000));
    QVERIFY(producer.get() < 60 * kRate / kChunk);
    std::vector<float> out(2 * 512);
    QVERIFY(!stream.MixInto(out.data(), 512, 44100));
    QCOMPARE(out[0], 0.f);
    QVERIFY(stream.Release());
    QCOMPARE(stream.Ahead(), size_t(0));
}

void TestSpeechStream::PlayedOutStreamFreesItsSamples()
{
    SpeechStream stream(kRate);
    auto producer = Produce(stream, 1);
    QVERIFY(Ready(producer, 20000)); // a second fits ahead: no wait
    std::vector<float> out(2 * 2 * kRate);
    QVERIFY(!stream.MixInto(out.data(), 2 * kRate, kRate)); // all of it, then the end
    QVERIFY(!stream.Active());
    QVERIFY(stream.Release());
    QCOMPARE(stream.Ahead(), size_t(0));
}

QTEST_GUILESS_MAIN(TestSpeechStream)
#include "TestSpeechStream.moc"
