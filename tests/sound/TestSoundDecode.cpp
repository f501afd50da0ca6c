// Decoding into the mixer's format and the checks that refuse bad files.
#include "SoundFixtures.h"
#include "sound/SoundDecode.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace SoundDecode;

class TestSoundDecode : public QObject {
    Q_OBJECT

private slots:
    void ConvertsToStereoAtDeviceRate_data();
    void ConvertsToStereoAtDeviceRate();
    void ResamplesLinearly();
    void DecodesMp3();
    void RefusesBadFiles_data();
    void RefusesBadFiles();
    void InspectsMidi_data();
    void InspectsMidi();
    void StreamedResamplingMatchesWhole_data();
    void StreamedResamplingMatchesWhole();
    void StreamEndsAtItsLimit();
    void FileStreamRewinds();

private:
    // One folder serves all tests of the class and goes away with the test object, so a file name
    // used twice is overwritten.
    QTemporaryDir dir_;
};

void TestSoundDecode::ConvertsToStereoAtDeviceRate_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("format");
    QTest::newRow("mono 22050") << 22050 << 1 << int(SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QTest::newRow("stereo 44100") << 44100 << 2 << int(SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QTest::newRow("stereo 48000 float") << 48000 << 2 << int(SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    QTest::newRow("8-bit mono 8000") << 8000 << 1 << int(SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    // The third and fourth channels hold 0.125; if they were mixed into the output, the levels
    // would move by more than the 0.01 allowed.
    QTest::newRow("4 channels") << 44100 << 4 << int(SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

void TestSoundDecode::ConvertsToStereoAtDeviceRate()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, format);
    // Left 0.5, right -0.25 (mono: 0.5 on both); further channels 0.125.
    std::vector<float> s(size_t(rate / 2) * channels);
    for (size_t i = 0; i < s.size(); ++i) {
        // Samples are interleaved, so the remainder is the channel number: with 4 channels, sample
        // 6 belongs to channel 2.
        const size_t c = i % channels;
        s[i] = c == 0 ? 0.5f : c == 1 ? -0.25f : 0.125f;
    }
    // The row's name makes the file name, as in "mono 22050.wav", so each row has its own file.
    const QString path = dir_.filePath(QStringLiteral("%1.wav").arg(QLatin1String(QTest::currentDataTag())));
    QVERIFY(Fixtures::WriteSound(path, s, rate, channels, format));

    const auto pcm = DecodeFile(path, 44100);
    QVERIFY(pcm);
    // rate / 2 frames are half a second at each of these rates, for example 4000 frames at 8000
    // Hz, so 22050 stereo frames must come out.
    QCOMPARE(qsizetype(pcm->size() / 2), qsizetype(std::ceil(44100 * 0.5)));
    const float right = channels == 1 ? 0.5f : -0.25f;
    for (size_t i = 0; i < pcm->size(); i += 2) {
        // An 8-bit sample has steps of 1/128, about 0.008, which the tolerance of 0.01 just
        // covers.
        QVERIFY2(std::fabs((*pcm)[i] - 0.5f) < 0.01f, qPrintable(QString::number(i)));
        QVERIFY2(std::fabs((*pcm)[i + 1] - right) < 0.01f, qPrintable(QString::number(i)));
    }
}

// The right channel is ten times the left, so swapped or mixed channels would show at once.
void TestSoundDecode::ResamplesLinearly()
{
    // A ramp 0, 1, 2, 3 doubled in rate gets the midpoints in between.
    const std::vector<float> ramp { 0, 0, 1, 10, 2, 20, 3, 30 };
    const auto up = ResampleStereo(ramp, 22050, 44100);
    QCOMPARE(up.size(), size_t(16));
    // The last output frame lies at input position 3.5, past the final frame, so it holds the
    // value 3 instead of interpolating towards something that is not there.
    const std::vector<float> left { 0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3 };
    for (size_t i = 0; i < left.size(); ++i) {
        QCOMPARE(up[2 * i], left[i]);
        QCOMPARE(up[2 * i + 1], left[i] * 10);
    }
    // Halving the rate reads input positions 0 and 2 and takes those frames as they are; the
    // frames between are skipped, not averaged.
    const auto down = ResampleStereo(ramp, 44100, 22050);
    QCOMPARE(down, (std::vector<float> { 0, 0, 2, 20 }));
    QCOMPARE(ResampleStereo({}, 8000, 44100), std::vector<float> {});
}

void TestSoundDecode::DecodesMp3()
{
    const QString path = dir_.filePath(QStringLiteral("tone.mp3"));
    QVERIFY(Fixtures::WriteMp3(path, 0.5));
    const auto pcm = DecodeFile(path, 44100);
    QVERIFY(pcm);
    // MP3 is coded in blocks of fixed size with some padding, so the decoded length is near 0.5 s
    // but not exact.
    const double seconds = double(pcm->size() / 2) / 44100;
    QVERIFY2(seconds > 0.4 && seconds < 0.7, qPrintable(QString::number(seconds)));
    // The comparison is by magnitude, and the outer abs is needed because the largest sample may
    // be a negative one.
    const float peak = std::abs(*std::max_element(
        pcm->begin(), pcm->end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
    QVERIFY2(peak > 0.3f, qPrintable(QString::number(peak)));
}

void TestSoundDecode::RefusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // This folder is gone when the function returns, so the rows carry the file contents as bytes
    // and RefusesBadFiles() writes them out again.
    QTemporaryDir tmp;
    const QString good = tmp.filePath(QStringLiteral("g.wav"));
    Fixtures::WriteWav(good, 0.2);
    QFile f(good);
    f.open(QIODevice::ReadOnly);
    const QByteArray wav = f.readAll();
    const QString empty = tmp.filePath(QStringLiteral("e.wav"));
    Fixtures::WriteWav(empty, 0);
    QFile e(empty);
    e.open(QIODevice::ReadOnly);

    QTest::newRow("not audio") << QByteArray("これは音ではありません\r\n");
    QTest::newRow("zero-length file") << QByteArray();
    QTest::newRow("no samples") << e.readAll();
    // The header still declares all the samples while only about half of them follow, so the
    // decoder has to compare the two.
    QTest::newRow("cut off in the samples") << wav.left(wav.size() / 2);
    // The RIFF header takes 12 bytes and the format chunk runs to byte 36, so 30 bytes end inside
    // the format chunk.
    QTest::newRow("cut off in the header") << wav.left(30);
    QTest::newRow("midi named wav") << Fixtures::Midi({ { 0, 480 } });
}

void TestSoundDecode::RefusesBadFiles()
{
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath(QStringLiteral("bad.wav"));
    QVERIFY(Fixtures::WriteBytes(path, bytes));
    QVERIFY(!DecodeFile(path, 44100));
}

void TestSoundDecode::InspectsMidi_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("notes");

    const QByteArray two = Fixtures::Midi({ { 0, 480 }, { 240, 480 } }); // 2.5 quarter notes at 120 a minute
    // 480 + 240 + 480 = 1200 ticks; at 480 ticks and 0.5 s a quarter note that is 1.25 s.
    QTest::newRow("two notes") << two << true << 1.25 << 2;
    QTest::newRow("slow tempo") << Fixtures::Midi({ { 0, 480 } }, 1000000) << true << 1.0 << 1;
    // The end of track comes 9600 ticks, or 10 s, after the note, but the length stops at the last
    // note-off.
    QTest::newRow("silence after the notes")
        << Fixtures::Midi({ { 0, 480 } }, 500000, 9600) << true << 0.5 << 1;
    // A well-formed file without notes is accepted with length 0, not refused.
    QTest::newRow("no notes") << Fixtures::Midi({}, 500000, 960) << true << 0.0 << 0;
    // A note-on without its note-off sounds until the track ends.
    QTest::newRow("note left on") << QByteArray(
        "MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x09\0\x90\x3C\x40\x8F\x00\xFF\x2F\0", 31)
                                  << true << 2.0 << 1;
    // The four bytes removed are the end-of-track event with its delta time, while the track's
    // declared length still counts them.
    QTest::newRow("cut off") << two.left(two.size() - 4) << false << 0.0 << 0;
    // The first 14 bytes are the whole file header, which promises one track that does not follow.
    QTest::newRow("header only") << two.left(14) << false << 0.0 << 0;
    QTest::newRow("no tracks") << QByteArray("MThd\0\0\0\x06\0\0\0\0\x01\xE0", 14) << false << 0.0 << 0;
    QTest::newRow("not midi") << QByteArray("RIFF....WAVEfmt ") << false << 0.0 << 0;

    // Running status, a tempo change halfway and a second track that ends later.
    QByteArray t1("\0\xFF\x51\x03\x07\xA1\x20"
                  "\0\x90\x3C\x40"
                  "\x83\x60\x3C\x00" // note, 480 ticks
                  "\0\xFF\x51\x03\x0F\x42\x40"
                  "\x83\x60\x80\x3C\x00"
                  "\0\xFF\x2F\x00",
        31);
    QByteArray t2("\x87\x40\x91\x40\x40"
                  "\0\xFF\x2F\x00",
        9); // note-on at tick 960
    // Just the lowest byte of the chunk length is filled in, so a body has to stay below 256
    // bytes; these have 31 and 9.
    auto chunk = [](const QByteArray& body) {
        QByteArray c("MTrk\0\0\0", 7);
        return c.append(char(body.size())) + body;
    };
    const QByteArray fmt1 = QByteArray("MThd\0\0\0\x06\0\x01\0\x02\x01\xE0", 14) + chunk(t1) + chunk(t2);
    // The first 480 ticks run at 0.5 s a quarter note and the next 480 at 1 s, giving 1.5 s. The
    // first note ends through a note-on of velocity 0 sent in running status.
    QTest::newRow("format 1, tempo map") << fmt1 << true << 1.5 << 2;
    // Each note takes 2 ticks, one before it and one held, and 960 ticks make a second, so n notes
    // last 2n / 960 s.
    const auto notes = [](int n) {
        return Fixtures::Midi(std::vector<std::pair<int, int>>(size_t(n), { 1, 1 }));
    };
    // With the tempo and the end of track, two events a note and three more.
    QTest::newRow("most events") << notes((kMaxMidiEvents - 3) / 2) << true
                                 << ((kMaxMidiEvents - 3) / 2) * 2 / 960.0 << (kMaxMidiEvents - 3) / 2;
    // Half the limit in notes uses up the limit, or all but one of it, and the three further
    // events go beyond it.
    QTest::newRow("too many events") << notes(kMaxMidiEvents / 2) << false << 0.0 << 0;
    QTest::newRow("length held to the longest sound")
        << Fixtures::EndlessMidi() << true << double(kMaxSeconds) << 1;
}

void TestSoundDecode::InspectsMidi()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(double, seconds);
    QFETCH(int, notes);
    const auto info = InspectMidi(bytes);
    // A refused file has no info to look into, so the test must leave before the pointer-like
    // result is used.
    QCOMPARE(bool(info), ok);
    if (!info)
        return;
    QVERIFY2(std::fabs(info->seconds - seconds) < 1e-6, qPrintable(QString::number(info->seconds)));
    QCOMPARE(info->notes, notes);
}

namespace {

// Linear interpolation written out plainly, to hold the streamed form to.
std::vector<float> Reference(const std::vector<float>& in, int from, int to)
{
    const size_t inFrames = in.size() / 2;
    if (from == to)
        return in;
    // Adding from - 1 before the division rounds up: one frame from 8000 to 44100 Hz gives 5.51,
    // so 6 output frames.
    const size_t outFrames = size_t((double(inFrames) * to + from - 1) / from);
    std::vector<float> out(outFrames * 2);
    const double step = double(from) / to;
    for (size_t i = 0; i < outFrames; ++i) {
        const double x = double(i) * step;
        // Both neighbours are held to the last frame, so the tail repeats it. The input needs at
        // least one frame, since inFrames - 1 would wrap round for none.
        const size_t a = std::min(size_t(x), inFrames - 1);
        const size_t b = std::min(a + 1, inFrames - 1);
        const float f = float(x - double(a));
        for (size_t c = 0; c < 2; ++c)
            out[2 * i + c] = in[2 * a + c] + (in[2 * b + c] - in[2 * a + c]) * f;
    }
    return out;
}

// Gives at most three frames a read, as a slow source may.
class Trickle : public SamplesSource {
public:
    using SamplesSource::SamplesSource;
    size_t Read(float* stereo, size_t frames) override
    {
        return SamplesSource::Read(stereo, std::min<size_t>(frames, 3));
    }
};

// Collects everything up to AtEnd. A source that gives nothing 100000 times in a row ends the loop
// too, so a stalled stream shows as a short result and not as a hang.
std::vector<float> ReadInPieces(ISoundSource& s, size_t piece)
{
    std::vector<float> out;
    std::vector<float> buf(2 * piece);
    for (int idle = 0; !s.AtEnd() && idle < 100000;) {
        const size_t n = s.Read(buf.data(), piece);
        // An empty read is not the end of the sound, so only an unbroken run of them counts.
        idle = n ? 0 : idle + 1;
        // Just the n frames of this read are taken; the rest of the buffer may hold samples of an
        // earlier one.
        out.insert(out.end(), buf.begin(), buf.begin() + std::ptrdiff_t(2 * n));
    }
    return out;
}

} // namespace

void TestSoundDecode::StreamedResamplingMatchesWhole_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("trickle");
    QTest::addColumn<int>("piece"); // output frames asked for a read

    QTest::newRow("1 Hz up") << 1 << 44100 << 3 << false << 4096;
    QTest::newRow("22050 up, one frame a read") << 22050 << 44100 << 9001 << false << 1;
    QTest::newRow("48000 down") << 48000 << 44100 << 20000 << false << 777;
    // One output frame is about 45351 input frames further on than the last, so 300000 frames
    // shrink to 7 and nearly all input has to be skipped over.
    QTest::newRow("2 GHz down") << 2000000000 << 44100 << 300000 << false << 4096;
    QTest::newRow("2 GHz down, trickling") << 2000000000 << 44100 << 100000 << true << 5;
    QTest::newRow("same rate") << 44100 << 44100 << 10000 << false << 333;
    QTest::newRow("same rate, trickling") << 44100 << 44100 << 1000 << true << 64;
    QTest::newRow("8000 up, trickling") << 8000 << 44100 << 5000 << true << 4096;
    QTest::newRow("one frame") << 8000 << 44100 << 1 << false << 4096;
}

void TestSoundDecode::StreamedResamplingMatchesWhole()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, frames);
    QFETCH(bool, trickle);
    QFETCH(int, piece);
    std::vector<float> in(size_t(frames) * 2);
    // The right channel has half the amplitude of the left, so an exchange of the two cannot pass.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(std::sin(double(i) * 0.37)) * (i % 2 ? 0.5f : 1.f);
    const std::vector<float> want = Reference(in, from, to);

    std::unique_ptr<ISoundSource> src
        = trickle ? std::make_unique<Trickle>(in, from) : std::make_unique<SamplesSource>(in, from);
    // The limit of 2^40 frames is far above any row here, so it does not shorten the output.
    ResampledSource s(std::move(src), to, std::int64_t(1) << 40);
    QCOMPARE(s.Frames(), std::int64_t(want.size() / 2));
    // The vectors are compared for exact equality, whatever the piece size, so the stream has to
    // reach the same rounded values as Reference().
    QCOMPARE(ReadInPieces(s, size_t(piece)), want);
    // Again from the start, after a rewind halfway through.
    QVERIFY(s.Rewind());
    std::vector<float> buf(want.size() + 2);
    // A quarter of the floats is half of the stereo frames, which leaves the stream in mid-sound
    // before the second rewind.
    for (size_t got = 0, idle = 0; got < want.size() / 4 && idle < 1000;) {
        const size_t n = s.Read(buf.data() + 2 * got, want.size() / 4 - got);
        got += n;
        idle = n ? 0 : idle + 1;
    }
    QVERIFY(s.Rewind());
    QCOMPARE(ReadInPieces(s, size_t(piece)), want);
}

void TestSoundDecode::StreamEndsAtItsLimit()
{
    // 450 frames at 1 Hz would be 450 s at the output rate.
    ResampledSource s(std::make_unique<SamplesSource>(std::vector<float>(900, 0.25f), 1), 44100, 44100 * 2);
    // Without the limit the stream would have 450 * 44100 = 19845000 frames; it must report the
    // 88200 it will really give.
    QCOMPARE(s.Frames(), std::int64_t(44100 * 2));
    const std::vector<float> out = ReadInPieces(s, 4096);
    QCOMPARE(out.size(), size_t(44100 * 2 * 2));
    QVERIFY(s.AtEnd());
    // Exact comparison works here because interpolating between two equal levels adds zero.
    QVERIFY(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.25f; }));
}

void TestSoundDecode::FileStreamRewinds()
{
    // A ramp across several reads; the second pass gives the same frames.
    std::vector<float> ramp(20000);
    // The value climbs for 2000 frames and starts over, ten times in all, and stays below 0.5.
    // Stored as float, the samples come back unchanged.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i % 2000) / 4000.f;
    const QString path = dir_.filePath(QStringLiteral("ramp.wav"));
    QVERIFY(Fixtures::WriteSound(path, ramp, 44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    auto file = FileSource::Open(path);
    QVERIFY(file);
    QCOMPARE(file->Frames(), std::int64_t(ramp.size()));
    const std::vector<float> first = ReadInPieces(*file, 999);
    // The mono file is delivered as stereo, hence two floats for each sample written.
    QCOMPARE(first.size(), ramp.size() * 2);
    for (size_t i = 0; i < ramp.size(); ++i)
        QCOMPARE(first[2 * i], ramp[i]);
    QVERIFY(file->Rewind());
    // The second pass reads in pieces of another size, so the result may depend neither on the
    // rewind nor on where the reads fall.
    QCOMPARE(ReadInPieces(*file, 4096), first);
}

QTEST_GUILESS_MAIN(TestSoundDecode)
#include "TestSoundDecode.moc"
