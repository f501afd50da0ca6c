#pragma once
// Test sounds made on the spot: WAV and MP3 through libsndfile, MIDI by hand.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace Fixtures {

// A constant level (a DC "tone") is easy to find in a mix: two of them add up.
inline std::vector<float> Level(double seconds, int rate, int channels, float level)
{
    return std::vector<float>(size_t(seconds * rate) * channels, level);
}

inline std::vector<float> Sine(double seconds, int rate, int channels, double hz, float amp)
{
    std::vector<float> s(size_t(seconds * rate) * channels);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amp * float(std::sin(2 * M_PI * hz * double(i / channels) / rate));
    return s;
}

inline bool WriteSound(const QString& path, const std::vector<float>& samples, int rate, int channels,
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!sf)
        return false;
    const sf_count_t frames = sf_count_t(samples.size() / channels);
    const bool ok = sf_writef_float(sf, samples.data(), frames) == frames;
    sf_close(sf);
    return ok;
}

inline bool WriteWav(
    const QString& path, double seconds, float level = 0.25f, int rate = 44100, int channels = 1)
{
    return WriteSound(path, Level(seconds, rate, channels, level), rate, channels);
}

inline bool WriteMp3(const QString& path, double seconds, int rate = 44100)
{
    return WriteSound(
        path, Sine(seconds, rate, 2, 440, 0.5f), rate, 2, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}

// A PCM WAV put together byte by byte, so that the header may declare
// anything: `dataBytes` bytes of `fill` as samples of `bits` bits.
inline QByteArray WavBytes(quint32 rate, quint16 channels, quint16 bits, quint32 dataBytes, char fill)
{
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char(v >> (8 * i)));
    };
    auto u16 = [&out](quint16 v) { out.append(char(v)).append(char(v >> 8)); };
    const quint16 block = quint16(channels * bits / 8);
    out.append("RIFF");
    u32(36 + dataBytes);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(quint32(quint64(rate) * block));
    u16(block);
    u16(bits);
    out.append("data");
    u32(dataBytes);
    return out + QByteArray(qsizetype(dataBytes), fill);
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A one-track MIDI file, 480 ticks per quarter note, 120 beats a minute
// unless a tempo is given. `notes`: pairs of (ticks before, ticks held).
inline QByteArray Midi(const std::vector<std::pair<int, int>>& notes, int tempoUs = 500000, int endDelay = 0)
{
    auto vlq = [](QByteArray& out, quint32 v) {
        QByteArray rev;
        rev.append(char(v & 0x7F));
        while (v >>= 7)
            rev.append(char(0x80 | (v & 0x7F)));
        for (qsizetype i = rev.size() - 1; i >= 0; --i)
            out.append(rev[i]);
    };
    QByteArray track;
    vlq(track, 0);
    track.append("\xFF\x51\x03", 3);
    track.append(char(tempoUs >> 16)).append(char(tempoUs >> 8)).append(char(tempoUs));
    vlq(track, 0);
    track.append("\xC0\x00", 2); // piano
    for (auto [before, held] : notes) {
        vlq(track, quint32(before));
        track.append("\x90\x48\x70", 3);
        vlq(track, quint32(held));
        track.append("\x80\x48\x40", 3);
    }
    vlq(track, quint32(endDelay));
    track.append("\xFF\x2F\x00", 3);

    QByteArray out("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14);
    out.append("MTrk", 4);
    const quint32 n = quint32(track.size());
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return out + track;
}

// 44 bytes that claim about 4.5e9 s: one note, then the longest delta a
// file can give at the slowest tempo and one tick a quarter note.
inline QByteArray EndlessMidi()
{
    return QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x01"
                      "MTrk\0\0\0\x16"
                      "\0\xFF\x51\x03\xFF\xFF\xFF"
                      "\0\x90\x3C\x40"
                      "\xFF\xFF\xFF\x7F\x80\x3C\0"
                      "\0\xFF\x2F\0",
        44);
}

} // namespace Fixtures
