#include "sound/SoundDecode.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace SoundDecode {

namespace {

// libsndfile reads through the QFile, so any file name Qt can open works.
sf_count_t VioLength(void* user)
{
    return static_cast<QIODevice*>(user)->size();
}

sf_count_t VioSeek(sf_count_t offset, int whence, void* user)
{
    auto* dev = static_cast<QIODevice*>(user);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = dev->pos();
    else if (whence == SEEK_END)
        base = dev->size();
    const qint64 to = base + offset;
    if (to < 0 || !dev->seek(to))
        return -1;
    return dev->pos();
}

sf_count_t VioRead(void* ptr, sf_count_t count, void* user)
{
    const qint64 n = static_cast<QIODevice*>(user)->read(static_cast<char*>(ptr), count);
    return n < 0 ? 0 : n;
}

sf_count_t VioWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t VioTell(void* user)
{
    return static_cast<QIODevice*>(user)->pos();
}

quint32 ReadU32(const char* p, bool bigEndian)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (bigEndian)
        return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
    return quint32(u[3]) << 24 | quint32(u[2]) << 16 | quint32(u[1]) << 8 | u[0];
}

quint16 ReadU16Be(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint16(u[0] << 8 | u[1]);
}

} // namespace

bool IsCutOffRiff(QIODevice& dev)
{
    const qint64 size = dev.size();
    char head[12];
    dev.seek(0);
    if (dev.read(head, 12) != 12) {
        dev.seek(0);
        return false;
    }
    const bool riff = memcmp(head, "RIFF", 4) == 0;
    const bool rifx = memcmp(head, "RIFX", 4) == 0;
    bool cut = false;
    if (riff || rifx) {
        qint64 at = 12;
        bool sawData = false;
        while (at < size && !sawData) {
            char chunk[8];
            dev.seek(at);
            if (size - at < 8 || dev.read(chunk, 8) != 8) {
                cut = true;
                break;
            }
            const quint32 len = ReadU32(chunk + 4, rifx);
            sawData = memcmp(chunk, "data", 4) == 0;
            // 0xFFFFFFFF: length left open by a streaming writer.
            if (len != 0xFFFFFFFFu && at + 8 + qint64(len) > size) {
                cut = true;
                break;
            }
            at += 8 + qint64(len) + (len & 1);
        }
        if (!sawData && !cut)
            cut = true; // no sample data at all
    }
    dev.seek(0);
    return cut;
}

std::vector<float> ResampleStereo(const std::vector<float>& in, int from, int to)
{
    const size_t inFrames = in.size() / 2;
    if (from == to || inFrames == 0 || from <= 0 || to <= 0)
        return in;
    const size_t outFrames = size_t((double(inFrames) * to + from - 1) / from);
    std::vector<float> out(outFrames * 2);
    const double step = double(from) / to;
    for (size_t i = 0; i < outFrames; ++i) {
        const double x = i * step;
        size_t a = size_t(x);
        if (a >= inFrames)
            a = inFrames - 1;
        const size_t b = std::min(a + 1, inFrames - 1);
        const float f = float(x - double(a));
        out[2 * i] = in[2 * a] + (in[2 * b] - in[2 * a]) * f;
        out[2 * i + 1] = in[2 * a + 1] + (in[2 * b + 1] - in[2 * a + 1]) * f;
    }
    return out;
}

std::optional<std::vector<float>> DecodeFile(const QString& path, int rate)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return std::nullopt;
    if (IsCutOffRiff(file))
        return std::nullopt;

    SF_VIRTUAL_IO vio { VioLength, VioSeek, VioRead, VioWrite, VioTell };
    SF_INFO info {};
    SNDFILE* sf = sf_open_virtual(&vio, SFM_READ, &info, &file);
    if (!sf)
        return std::nullopt;
    std::optional<std::vector<float>> result;
    try {
        if (info.channels > 0 && info.samplerate > 0) {
            const sf_count_t maxFrames = sf_count_t(info.samplerate) * kMaxSeconds;
            std::vector<float> stereo;
            if (info.frames > 0 && info.frames < maxFrames)
                stereo.reserve(size_t(info.frames) * 2);
            constexpr sf_count_t kBlock = 4096;
            std::vector<float> block(size_t(kBlock) * info.channels);
            sf_count_t total = 0;
            while (total < maxFrames) {
                const sf_count_t want = std::min(kBlock, maxFrames - total);
                const sf_count_t got = sf_readf_float(sf, block.data(), want);
                if (got <= 0)
                    break;
                for (sf_count_t i = 0; i < got; ++i) {
                    const float* f = &block[size_t(i * info.channels)];
                    stereo.push_back(f[0]);
                    stereo.push_back(info.channels > 1 ? f[1] : f[0]);
                }
                total += got;
            }
            if (total > 0)
                result = ResampleStereo(stereo, info.samplerate, rate);
        }
    } catch (const std::bad_alloc&) {
        result.reset();
    }
    sf_close(sf);
    return result;
}

std::optional<MidiInfo> InspectMidi(const QByteArray& data)
{
    const char* p = data.constData();
    const qint64 size = data.size();
    if (size < 14 || memcmp(p, "MThd", 4) != 0)
        return std::nullopt;
    const quint32 headLen = ReadU32(p + 4, true);
    if (headLen < 6 || 8 + qint64(headLen) > size)
        return std::nullopt;
    const int declaredTracks = ReadU16Be(p + 10);
    const quint16 division = ReadU16Be(p + 12);
    if (declaredTracks == 0 || division == 0)
        return std::nullopt;

    MidiInfo info;
    std::map<quint64, quint32> tempos; // tick -> microseconds per quarter note
    quint64 lastTick = 0;
    int tracks = 0;
    qint64 at = 8 + headLen;
    while (tracks < declaredTracks) {
        if (size - at < 8)
            return std::nullopt; // cut off before all tracks
        const quint32 len = ReadU32(p + at + 4, true);
        const qint64 body = at + 8;
        if (body + qint64(len) > size)
            return std::nullopt; // cut off inside a chunk
        if (memcmp(p + at, "MTrk", 4) == 0) {
            ++tracks;
            // Walk the events; a malformed event ends the track's walk.
            const auto* u = reinterpret_cast<const unsigned char*>(p + body);
            const qint64 end = len;
            qint64 i = 0;
            quint64 tick = 0;
            quint64 lastVoiceTick = 0; // of the last channel message
            unsigned char running = 0;
            std::vector<quint8> held(16 * 128, 0);
            int sounding = 0;
            auto vlq = [&](quint64& v) {
                v = 0;
                for (int k = 0; k < 4; ++k) {
                    if (i >= end)
                        return false;
                    const unsigned char c = u[i++];
                    v = v << 7 | (c & 0x7F);
                    if (!(c & 0x80))
                        return true;
                }
                return false;
            };
            while (i < end) {
                quint64 delta;
                if (!vlq(delta))
                    break;
                tick += delta;
                if (i >= end)
                    break;
                unsigned char status = u[i];
                if (status & 0x80) {
                    ++i;
                } else if (running) {
                    status = running;
                } else {
                    break;
                }
                if (status == 0xFF) {
                    if (i >= end)
                        break;
                    const unsigned char type = u[i++];
                    quint64 n;
                    if (!vlq(n) || n > quint64(end - i))
                        break;
                    if (type == 0x51 && n == 3)
                        tempos[tick] = quint32(u[i]) << 16 | quint32(u[i + 1]) << 8 | u[i + 2];
                    i += qint64(n);
                    running = 0;
                    if (type == 0x2F)
                        break;
                } else if (status == 0xF0 || status == 0xF7) {
                    quint64 n;
                    if (!vlq(n) || n > quint64(end - i))
                        break;
                    i += qint64(n);
                    running = 0;
                } else if (status >= 0x80 && status < 0xF0) {
                    const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                    if (end - i < dataBytes)
                        break;
                    const int kind = status & 0xF0;
                    quint8& key = held[size_t((status & 0x0F) * 128 + (u[i] & 0x7F))];
                    if (kind == 0x90 && u[i + 1] > 0) {
                        ++info.notes;
                        if (key < 255) {
                            ++key;
                            ++sounding;
                        }
                    } else if ((kind == 0x80 || kind == 0x90) && key > 0) {
                        --key;
                        --sounding;
                    }
                    lastVoiceTick = tick;
                    i += dataBytes;
                    running = status;
                } else {
                    break; // system real-time or undefined status inside a file
                }
            }
            // Silence after the last channel message is not waited for; a note
            // left sounding lasts to the end of its track.
            lastTick = std::max(lastTick, sounding > 0 ? tick : lastVoiceTick);
        }
        at = body + len;
    }

    if (division & 0x8000) {
        // SMPTE time: frames per second and ticks per frame.
        int fps = -int(qint8(division >> 8));
        const int perFrame = division & 0xFF;
        const double rate = fps == 29 ? 29.97 : fps;
        if (fps <= 0 || perFrame == 0)
            return std::nullopt;
        info.seconds = double(lastTick) / (rate * perFrame);
    } else {
        double seconds = 0;
        quint64 from = 0;
        double tempo = 500000;
        for (const auto& [tick, t] : tempos) {
            if (tick >= lastTick)
                break;
            seconds += double(tick - from) * tempo / (1e6 * division);
            from = tick;
            tempo = t;
        }
        seconds += double(lastTick - from) * tempo / (1e6 * division);
        info.seconds = seconds;
    }
    return info;
}

} // namespace SoundDecode
