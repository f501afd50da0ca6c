/*
 * Turns sound files into interleaved float stereo through a chain of pull sources, and measures
 * MIDI data without playing it. DecodeFile opens a FileSource, which refuses a cut-off RIFF file
 * before libsndfile sees it, puts a ResampledSource on top through ToRate and lets ReadAll pull
 * blocks until the chain reports its end. A short or empty Read does not mean the end: callers go
 * by AtEnd. Rewind runs down the same chain. InspectMidi stands apart and works on bytes already
 * in memory.
 */
#include "sound/SoundDecode.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <new>

namespace SoundDecode {

namespace {

// libsndfile reads through the QFile, so any file name Qt can open works.
sf_count_t VioLength(void* user)
{
    return static_cast<QIODevice*>(user)->size();
}

// A whence other than SEEK_CUR and SEEK_END counts from the start, which covers SEEK_SET. A target
// before the start is answered with -1 and leaves the device where it was.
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
    // A device error comes back as -1 and is passed on as zero bytes, so libsndfile sees the data
    // end there.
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

// The bytes are read as unsigned, since a plain char of 0x80 or more could be sign-extended and
// spoil the upper bits. Little-endian 24 08 00 00 gives 0x0824 = 2084.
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

// Walks from chunk header to chunk header and stops at "data", so whatever follows the samples is
// not checked. A "data" header at 36 with length 1000 needs a file of 36 + 8 + 1000 = 1044 bytes;
// at 1043 it counts as cut off. Data without a RIFF or RIFX tag gives false.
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
            // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14. The 64-bit
            // sum cannot wrap, even for a length near 4 GB.
            at += 8 + qint64(len) + (len & 1);
        }
        if (!sawData && !cut)
            cut = true; // no sample data at all
    }
    dev.seek(0);
    return cut;
}

namespace {

// The order is that of SF_VIRTUAL_IO's members: length, seek, read, write, tell. The table holds
// no state of a file, so all open sources share it; the QFile arrives as the user pointer.
SF_VIRTUAL_IO gVio { VioLength, VioSeek, VioRead, VioWrite, VioTell };

// Input frames a read of a file asks for, and reads a resampling step may
// make before it returns what it has.
constexpr size_t kChunkFrames = 4096;
constexpr int kMaxPullsPerRead = 16;

} // namespace

std::unique_ptr<FileSource> FileSource::Open(const QString& path)
{
    // Plain new, because std::make_unique cannot reach the private constructor.
    std::unique_ptr<FileSource> s(new FileSource);
    s->file_.setFileName(path);
    if (!s->file_.open(QIODevice::ReadOnly) || s->file_.size() == 0 || IsCutOffRiff(s->file_))
        return nullptr;
    // A count of 0 is refused, but -1, for a length libsndfile cannot tell, passes.
    if (!s->OpenSndFile() || s->frames_ == 0)
        return nullptr;
    // Fewer frames a read for many channels, so that one read stays small.
    const size_t blockFrames = std::max<size_t>(1, kChunkFrames * 16 / size_t(s->channels_));
    // Up to 16 channels keep the full 4096 frames; 64 channels get 65536 / 64 = 1024 frames, again
    // 65536 floats.
    s->block_.resize(std::min(blockFrames, kChunkFrames) * size_t(s->channels_));
    return s;
}

// Overwrites sf_, so an earlier handle must be closed first. libsndfile keeps the address of file_
// for its callbacks, so the object must not move while the handle is open.
bool FileSource::OpenSndFile()
{
    SF_INFO info {};
    sf_ = sf_open_virtual(&gVio, SFM_READ, &info, &file_);
    if (!sf_)
        return false;
    // channels_ is a divisor in Open and Read, so zero must not get through. sf_ is cleared after
    // closing so that the destructor does not close it again.
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(sf_);
        sf_ = nullptr;
        return false;
    }
    rate_ = info.samplerate;
    channels_ = info.channels;
    // libsndfile gives its largest count when it cannot tell.
    frames_ = info.frames >= 0 && info.frames < SF_COUNT_MAX ? info.frames : -1;
    return true;
}

FileSource::~FileSource()
{
    if (sf_)
        sf_close(sf_);
}

int FileSource::Rate() const
{
    return rate_;
}

std::int64_t FileSource::Frames() const
{
    return frames_;
}

// Gives at most one block a call, however much is asked. end_ is set by the read that brings
// nothing, not by the one that delivers the last frame.
size_t FileSource::Read(float* stereo, size_t frames)
{
    if (end_ || !sf_ || frames == 0)
        return 0;
    const size_t blockFrames = block_.size() / size_t(channels_);
    const sf_count_t got = sf_readf_float(sf_, block_.data(), sf_count_t(std::min(frames, blockFrames)));
    if (got <= 0) {
        end_ = true;
        return 0;
    }
    for (sf_count_t i = 0; i < got; ++i) {
        const float* f = &block_[size_t(i) * size_t(channels_)];
        stereo[2 * i] = f[0];
        stereo[2 * i + 1] = channels_ > 1 ? f[1] : f[0];
    }
    return size_t(got);
}

bool FileSource::Rewind()
{
    end_ = false;
    if (sf_ && sf_seek(sf_, 0, SEEK_SET) == 0)
        return true;
    // Not seekable: read the file anew.
    if (sf_)
        sf_close(sf_);
    // Cleared before the seek, because a failed seek skips OpenSndFile and would leave a closed
    // handle for Read and the destructor.
    sf_ = nullptr;
    if (file_.seek(0) && OpenSndFile())
        return true;
    end_ = true;
    return false;
}

SamplesSource::SamplesSource(std::vector<float> stereo, int rate)
    : stereo_(std::move(stereo))
    , rate_(rate)
{
}

size_t SamplesSource::Read(float* stereo, size_t frames)
{
    // pos_ counts frames, not floats. With 10 frames held, pos_ at 8 and 4 asked for, n is min(4,
    // 2) = 2. The inner min keeps the unsigned subtraction from wrapping.
    const size_t n = std::min(frames, stereo_.size() / 2 - std::min(pos_, stereo_.size() / 2));
    std::copy_n(stereo_.data() + 2 * pos_, 2 * n, stereo);
    pos_ += n;
    return n;
}

bool SamplesSource::Rewind()
{
    pos_ = 0;
    return true;
}

// `in` must not be null. Members are set in the order the class declares them, so in_ must stay
// before from_, and both rates before step_. step_ is input frames per output frame: 44100 / 48000
// = 0.91875.
ResampledSource::ResampledSource(std::unique_ptr<ISoundSource> in, int rate, std::int64_t maxFrames)
    : in_(std::move(in))
    , from_(in_->Rate())
    , to_(rate)
    , maxFrames_(std::max<std::int64_t>(0, maxFrames))
    , step_(to_ > 0 ? double(from_) / to_ : 0)
{
    done_ = from_ <= 0 || to_ <= 0;
}

std::int64_t ResampledSource::Frames() const
{
    const std::int64_t n = in_->Frames();
    if (n < 0)
        return -1;
    // Rounds up, so a partial last frame counts: 1000 frames from 44100 to 48000 Hz are 1088.4,
    // given as 1089. Working in double avoids integer overflow, and the cap is compared before the
    // cast so that the value fits.
    const double out = from_ == to_ ? double(n) : (double(n) * to_ + from_ - 1) / from_;
    return out >= double(maxFrames_) ? maxFrames_ : std::int64_t(out);
}

// Drops the used frames first, then appends up to kChunkFrames. base_ stays as it is, since Read
// already advanced it together with offset_. False alone does not mean the end; Read asks
// in_->AtEnd() too.
bool ResampledSource::Pull()
{
    if (offset_ > 0) {
        window_.erase(window_.begin(), window_.begin() + std::ptrdiff_t(2 * offset_));
        offset_ = 0;
    }
    const size_t had = window_.size();
    window_.resize(had + 2 * kChunkFrames);
    const size_t got = in_->Read(window_.data() + had, kChunkFrames);
    window_.resize(had + 2 * got);
    return got > 0;
}

// Equal rates copy straight through; otherwise each output frame is interpolated between two input
// frames. After kMaxPullsPerRead reads of the input it returns what it has, possibly nothing, with
// done_ still false.
size_t ResampledSource::Read(float* stereo, size_t frames)
{
    size_t made = 0;
    int pulls = 0;
    while (made < frames && !done_) {
        if (next_ >= std::uint64_t(maxFrames_)) {
            done_ = true;
            break;
        }
        if (from_ == to_) {
            const auto room
                = size_t(std::min<std::uint64_t>(frames - made, std::uint64_t(maxFrames_) - next_));
            const size_t n = in_->Read(stereo + 2 * made, room);
            made += n;
            next_ += n;
            if (n == 0 && in_->AtEnd())
                done_ = true;
            else if (++pulls >= kMaxPullsPerRead)
                break;
            continue;
        }
        // Computed from the frame number rather than by adding step_, so rounding errors do not
        // pile up. From 24000 to 48000 Hz, output 3 lies at x = 1.5: a is 1, f is 0.5, and the
        // result is the mean of input frames 1 and 2.
        const double x = double(next_) * step_;
        const auto a = std::uint64_t(x);
        size_t have = window_.size() / 2 - offset_;
        if (a > base_ && have > 0) {
            // Frames before `a` are done with; the last one is kept for the end.
            const auto drop = size_t(std::min<std::uint64_t>(a - base_, have - 1));
            offset_ += drop;
            base_ += drop;
            have -= drop;
        }
        // Taken anew on each pass, because Pull may reallocate window_ and the drop above moves
        // offset_.
        const float* w = window_.data() + 2 * offset_;
        size_t ia, ib;
        if (have > 0 && a + 1 < base_ + have) {
            ia = size_t(a - base_);
            ib = ia + 1;
        } else if (inEnded_) {
            if (next_ >= total_ || have == 0) {
                done_ = true;
                break;
            }
            ia = ib = have - 1; // past the last frame: hold it
        } else {
            if (pulls++ >= kMaxPullsPerRead)
                break;
            if (!Pull() && in_->AtEnd()) {
                inEnded_ = true;
                const std::uint64_t n = base_ + window_.size() / 2 - offset_;
                // Three input frames from 24000 to 48000 Hz make 6 output frames; outputs 4 and 5,
                // at x = 2.0 and 2.5, both hold input frame 2.
                total_ = std::uint64_t((double(n) * to_ + from_ - 1) / from_);
            }
            continue;
        }
        const float f = float(x - double(base_ + ia));
        stereo[2 * made] = w[2 * ia] + (w[2 * ib] - w[2 * ia]) * f;
        stereo[2 * made + 1] = w[2 * ia + 1] + (w[2 * ib + 1] - w[2 * ia + 1]) * f;
        ++made;
        ++next_;
    }
    return made;
}

void ResampledSource::Reset()
{
    window_.clear();
    offset_ = 0;
    base_ = 0;
    next_ = 0;
    total_ = 0;
    inEnded_ = false;
    done_ = from_ <= 0 || to_ <= 0;
}

bool ResampledSource::Rewind()
{
    Reset();
    if (in_->Rewind())
        return true;
    done_ = true;
    return false;
}

std::unique_ptr<ISoundSource> ToRate(std::unique_ptr<ISoundSource> in, int rate)
{
    // Widened before multiplying, as 900 * rate would overflow an int from about 2.4 MHz on. At
    // 48000 Hz the cap is 43,200,000 frames.
    return std::make_unique<ResampledSource>(std::move(in), rate, std::int64_t(kMaxSeconds) * rate);
}

// Grows by one chunk and trims to what came. An empty read just goes round again, so `source` must
// reach AtEnd at some point.
std::vector<float> ReadAll(ISoundSource& source)
{
    std::vector<float> out;
    while (!source.AtEnd()) {
        const size_t had = out.size();
        out.resize(had + 2 * kChunkFrames);
        out.resize(had + 2 * source.Read(out.data() + had, kChunkFrames));
    }
    return out;
}

std::vector<float> ResampleStereo(const std::vector<float>& in, int from, int to)
{
    if (from == to || in.size() < 2 || from <= 0 || to <= 0)
        return in;
    // No length cap here, unlike ToRate.
    ResampledSource out(
        std::make_unique<SamplesSource>(in, from), to, std::numeric_limits<std::int64_t>::max());
    return ReadAll(out);
}

std::optional<std::vector<float>> DecodeFile(const QString& path, int rate)
{
    auto file = FileSource::Open(path);
    if (!file)
        return std::nullopt;
    // Fifteen minutes at 48000 Hz take some 346 MB as float stereo, so memory can run out; that is
    // answered like a file that does not decode.
    try {
        auto source = ToRate(std::move(file), rate);
        std::vector<float> pcm = ReadAll(*source);
        if (pcm.empty())
            return std::nullopt;
        return pcm;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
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
    // Tracks are walked one after another but share one timeline, so the map sorts their tempo
    // changes by tick. A later entry for the same tick replaces the earlier one.
    std::map<quint64, quint32> tempos; // tick -> microseconds per quarter note
    quint64 lastTick = 0;
    int tracks = 0;
    qint64 events = 0;
    qint64 at = 8 + headLen;
    // Counts MTrk chunks alone; other chunks are stepped over by their length.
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
            // One counter for each of 16 channels and 128 keys, so overlapping notes on a key need
            // as many note-offs. `sounding` is the sum of the counters and changes in step with
            // them.
            std::vector<quint8> held(16 * 128, 0);
            int sounding = 0;
            // Reads seven bits a byte, high bit set while more follow: 81 48 gives 1 * 128 + 72 =
            // 200. Fails when the track runs out or a fourth byte still asks for more.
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
                if (++events > kMaxMidiEvents)
                    return std::nullopt;
                unsigned char status = u[i];
                if (status & 0x80) {
                    ++i;
                } else if (running) {
                    // Running status: the byte is already data, so i stays on it and the last
                    // channel status applies again.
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
                    // Tempo in three big-endian bytes: 07 A1 20 is 500000 microseconds per quarter
                    // note.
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
                    // A note-on with velocity 0 falls through to the branch below and counts as a
                    // note-off.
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
        // Goes by the declared length, not by where the walk stopped, so a malformed event does
        // not hide later tracks.
        at = body + len;
    }

    if (division & 0x8000) {
        // SMPTE time: frames per second and ticks per frame.
        int fps = -int(qint8(division >> 8));
        // Division 0xE728 has a high byte of -25, thus 25 frames a second, and 0x28 = 40 ticks a
        // frame: 1000 ticks a second.
        const int perFrame = division & 0xFF;
        const double rate = fps == 29 ? 29.97 : fps;
        if (fps <= 0 || perFrame == 0)
            return std::nullopt;
        info.seconds = double(lastTick) / (rate * perFrame);
    } else {
        // Adds up the stretches between tempo changes, starting from MIDI's default tempo. With
        // division 480, 960 ticks at 500000 take 1 s; 960 more at 250000 add 0.5 s. Changes at or
        // after lastTick do not matter.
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
    // A huge delta at a slow tempo would otherwise last for ages.
    info.seconds = std::min(info.seconds, double(kMaxSeconds));
    return info;
}

} // namespace SoundDecode
