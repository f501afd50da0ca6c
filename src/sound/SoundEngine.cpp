#include "sound/SoundEngine.h"

#include "platform/UiWait.h"
#include "sound/SoundDecode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <SDL.h>
#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// MIDI files larger than this are not sound effects and are refused.
constexpr qint64 kMaxMidiBytes = 16 * 1024 * 1024;
// After the last channel message, notes are released and rendered until
// silent, for at most this long.
constexpr double kMidiTailSeconds = 2.0;
// The player keeps its own, longer watch on releasing voices; ours starts
// when the file's last event is due.
constexpr double kMidiEndSlackSeconds = 0.05;
constexpr float kSilence = 1e-3f; // -60 dB
// A synchronous play gives up this long after the sound should have ended,
// so that a stuck device cannot hang the program.
constexpr int kWaitMarginMs = 1500;
// Decoded sound kept ahead of the mixer for each streamed voice (about 1.5 s
// at 44.1 kHz, less for a shorter sound); a sound that fits stays whole in it
// and plays again without being decoded anew.
constexpr size_t kFeedFrames = 1 << 16;
// The feeder tops a buffer up by this much at a time, and wakes when at
// least this much room has been played free.
constexpr size_t kFeedChunk = 4096;

void NoLog(int, const char*, void*) { }
void NoSdlLog(void*, int, SDL_LogPriority, const char*) { }

} // namespace

struct SoundEngine::Impl {
    // What a streamed voice plays: a ring of decoded frames that the feeder
    // thread fills from the source and the audio callback empties. Everything
    // but the source is guarded by the engine's lock; the source is used by
    // the feeder alone.
    struct Feed {
        std::unique_ptr<ISoundSource> source;
        size_t capacity = kFeedFrames; // frames
        std::unique_ptr<float[]> ring; // written before it is read
        quint64 readPos = 0; // frames since the start of the sound
        quint64 writePos = 0;
        bool ended = false; // the source gave its last frame at writePos
        bool rewind = false; // the feeder rewinds the source before reading
        bool closed = false;
        quint64 generation = 0; // changes at every rewind

        size_t Room() const { return size_t(capacity - (writePos - readPos)); }
        bool Wanted() const { return !closed && (rewind || (!ended && Room() >= kFeedChunk)); }
    };

    struct Voice {
        SoundDeviceType type = SoundDeviceType::WaveAudio;
        std::shared_ptr<Feed> feed; // WAV, MP3 and other sources
        fluid_synth_t* synth = nullptr;
        fluid_player_t* player = nullptr;
        QByteArray midi;
        bool playerUsed = false;
        bool tail = false;
        qint64 renderedFrames = 0;
        qint64 tailFrames = 0;
        double seconds = 0;
        std::shared_ptr<ISampleStream> stream; // pulled while it plays
        bool playing = false;
        quint64 serial = 0; // changes at every play
    };

    SoundEngineOptions options;

    // Device, opened once on first use.
    bool deviceTried = false;
    SDL_AudioDeviceID device = 0;
    QString deviceError; // the sound library's words when the device could not be opened
    bool sdlInitialised = false;
    int rate = 0;

    // MIDI: the settings and synthesizers, loaded on first MIDI use. The
    // pool is only touched by the caller's thread.
    bool fontTried = false;
    QString fontPath;
    fluid_settings_t* fluidSettings = nullptr;
    std::vector<fluid_synth_t*> synths; // all of them, for clean-up
    std::vector<fluid_synth_t*> idle;

    // Shared with the audio thread.
    mutable std::mutex lock;
    std::map<QString, Voice> voices;
    quint64 nextSerial = 1;
    std::vector<float> scratchL, scratchR;
    OutputTap tap;

    // The feeder thread, started with the device.
    std::thread feeder;
    std::condition_variable feedWake;
    bool quit = false;

    ~Impl()
    {
        if (feeder.joinable()) {
            {
                std::lock_guard guard(lock);
                quit = true;
            }
            feedWake.notify_all();
            feeder.join();
        }
        if (device)
            SDL_CloseAudioDevice(device);
        if (sdlInitialised)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        for (auto& [alias, v] : voices)
            if (v.player)
                delete_fluid_player(v.player);
        for (auto* s : synths)
            delete_fluid_synth(s);
        if (fluidSettings)
            delete_fluid_settings(fluidSettings);
    }

    // The library's reason, kept for the messages that say why nothing sounds
    // (on the callers' thread, as the device is opened).
    void SetDeviceError(const char* call)
    {
        deviceError = QStringLiteral("%1: %2").arg(QLatin1String(call), QString::fromUtf8(SDL_GetError()));
    }

    bool EnsureDevice()
    {
        if (deviceTried)
            return device != 0;
        deviceTried = true;
        // SDL must not take over Ctrl+C and termination from the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_LogSetOutputFunction(NoSdlLog, nullptr); // sounds fail silently
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SetDeviceError("SDL_InitSubSystem(SDL_INIT_AUDIO)");
            return false;
        }
        sdlInitialised = true;
        SDL_AudioSpec want {};
        want.freq = options.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = Uint16(std::clamp(options.bufferFrames, 64, 8192));
        want.callback = &Impl::Callback;
        want.userdata = this;
        SDL_AudioSpec have {};
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!device) {
            SetDeviceError("SDL_OpenAudioDevice");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            sdlInitialised = false;
            return false;
        }
        rate = have.freq;
        const size_t block = std::max<size_t>(have.samples, 256);
        scratchL.assign(block, 0.f);
        scratchR.assign(block, 0.f);
        SDL_PauseAudioDevice(device, 0);
        feeder = std::thread([this] { FeedLoop(); });
        return true;
    }

    // Tops up every streamed voice, a chunk each in turn, decoding outside
    // the lock; sleeps while no buffer has room.
    void FeedLoop()
    {
        std::vector<float> chunk(2 * kFeedChunk);
        std::unique_lock guard(lock);
        while (!quit) {
            std::vector<std::shared_ptr<Feed>> wanted;
            for (auto& [alias, v] : voices)
                if (v.feed && v.feed->Wanted())
                    wanted.push_back(v.feed);
            if (wanted.empty()) {
                feedWake.wait(guard);
                continue;
            }
            for (const auto& f : wanted) {
                if (quit)
                    break;
                if (!f->Wanted())
                    continue;
                const quint64 generation = f->generation;
                const bool rewind = f->rewind;
                const size_t want = std::min(kFeedChunk, f->Room());
                guard.unlock();
                bool ok = true;
                if (rewind)
                    ok = f->source->Rewind();
                const size_t got = ok ? f->source->Read(chunk.data(), want) : 0;
                const bool atEnd = !ok || f->source->AtEnd();
                guard.lock();
                if (f->closed || f->generation != generation)
                    continue; // replayed or closed meanwhile: what was read is stale
                if (rewind)
                    f->rewind = false;
                for (size_t i = 0; i < got; ++i) {
                    const size_t at = size_t((f->writePos + i) % f->capacity);
                    f->ring[2 * at] = chunk[2 * i];
                    f->ring[2 * at + 1] = chunk[2 * i + 1];
                }
                f->writePos += got;
                f->ended = atEnd;
            }
            // A source closed meanwhile ends here, away from the lock the
            // audio callback takes.
            guard.unlock();
            wanted.clear();
            guard.lock();
        }
    }

    static void Callback(void* user, Uint8* stream, int len)
    {
        static_cast<Impl*>(user)->Mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
    }

    void Mix(float* out, int frames)
    {
        std::fill(out, out + 2 * frames, 0.f);
        std::lock_guard guard(lock);
        for (auto& [alias, v] : voices) {
            if (!v.playing)
                continue;
            if (v.stream)
                v.playing = v.stream->MixInto(out, frames, rate);
            else if (v.type == SoundDeviceType::Sequencer)
                MixMidi(v, out, frames);
            else if (v.feed)
                MixFeed(v, out, frames);
        }
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = std::clamp(out[i], -1.f, 1.f);
        if (tap)
            tap(out, frames);
    }

    // What the feeder has not delivered yet is silence; the voice waits for
    // it rather than skipping.
    void MixFeed(Voice& v, float* out, int frames)
    {
        Feed& f = *v.feed;
        if (f.rewind)
            return;
        const auto n = size_t(std::min<quint64>(quint64(frames), f.writePos - f.readPos));
        for (size_t i = 0; i < n; ++i) {
            const size_t at = size_t((f.readPos + i) % f.capacity);
            out[2 * i] += f.ring[2 * at];
            out[2 * i + 1] += f.ring[2 * at + 1];
        }
        f.readPos += n;
        if (f.ended && f.readPos == f.writePos)
            v.playing = false;
        else if (!f.ended && f.Room() >= kFeedChunk)
            feedWake.notify_one();
    }

    // Back to the first frame: kept when the whole sound is in the ring, else
    // the feeder decodes it anew (a read under way is then dropped). The
    // caller holds the lock.
    void RewindFeed(Feed& f)
    {
        if (f.ended && f.writePos <= f.capacity && !f.rewind) {
            f.readPos = 0;
        } else {
            f.readPos = f.writePos = 0;
            f.ended = false;
            f.rewind = true;
            ++f.generation;
        }
        feedWake.notify_one();
    }

    void MixMidi(Voice& v, float* out, int frames)
    {
        const int block = int(scratchL.size());
        float peak = 0;
        for (int done = 0; done < frames;) {
            const int n = std::min(block, frames - done);
            fluid_synth_write_float(v.synth, n, scratchL.data(), 0, 1, scratchR.data(), 0, 1);
            for (int i = 0; i < n; ++i) {
                out[2 * (done + i)] += scratchL[i];
                out[2 * (done + i) + 1] += scratchR[i];
                peak = std::max({ peak, std::fabs(scratchL[i]), std::fabs(scratchR[i]) });
            }
            done += n;
        }
        v.renderedFrames += frames;
        if (!v.tail) {
            if (v.renderedFrames >= qint64((v.seconds + kMidiEndSlackSeconds) * rate)
                || fluid_player_get_status(v.player) == FLUID_PLAYER_DONE) {
                v.tail = true;
                fluid_synth_all_notes_off(v.synth, -1);
            }
            return;
        }
        v.tailFrames += frames;
        if (peak < kSilence || v.tailFrames >= qint64(kMidiTailSeconds * rate)) {
            fluid_synth_all_sounds_off(v.synth, -1);
            v.playing = false;
        }
    }

    // The first synthesizer loads the SoundFont; later ones load the same
    // file again (FluidSynth shares the sample data between them).
    fluid_synth_t* TakeSynth()
    {
        if (!idle.empty()) {
            auto* s = idle.back();
            idle.pop_back();
            return s;
        }
        if (fontTried && fontPath.isEmpty())
            return nullptr;
        if (!fluidSettings) {
            for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
                fluid_set_log_function(level, NoLog, nullptr);
            fluidSettings = new_fluid_settings();
            if (!fluidSettings)
                return nullptr;
            fluid_settings_setnum(fluidSettings, "synth.sample-rate", rate);
            fluid_settings_setint(fluidSettings, "synth.lock-memory", 0);
            fluid_settings_setint(fluidSettings, "synth.cpu-cores", 1);
            // Louder than FluidSynth's cautious default, to sit with WAV effects.
            fluid_settings_setnum(fluidSettings, "synth.gain", 0.4);
            fluid_settings_setstr(fluidSettings, "player.timing-source", "sample");
        }
        fluid_synth_t* synth = new_fluid_synth(fluidSettings);
        if (!synth)
            return nullptr;
        if (!fontTried) {
            fontTried = true;
            for (const QString& path : FontCandidates()) {
                if (fluid_synth_sfload(synth, QFile::encodeName(path).constData(), 1) != FLUID_FAILED) {
                    fontPath = path;
                    break;
                }
            }
        } else if (fluid_synth_sfload(synth, QFile::encodeName(fontPath).constData(), 1) == FLUID_FAILED) {
            delete_fluid_synth(synth);
            return nullptr;
        }
        if (fontPath.isEmpty()) {
            delete_fluid_synth(synth);
            return nullptr;
        }
        synths.push_back(synth);
        return synth;
    }

    QStringList FontCandidates() const
    {
        QStringList out;
        for (const QString& entry : options.soundFonts) {
            const QFileInfo fi(entry);
            if (fi.isDir()) {
                const QDir dir(entry);
                for (const QString& name : dir.entryList(
                         { QStringLiteral("*.sf2"), QStringLiteral("*.SF2") }, QDir::Files, QDir::Name))
                    out << dir.filePath(name);
            } else if (fi.isFile()) {
                out << entry;
            }
        }
        return out;
    }

    // A fresh player at the start of the file; the caller holds the lock.
    bool RestartPlayer(Voice& v)
    {
        if (v.player)
            delete_fluid_player(v.player);
        fluid_synth_system_reset(v.synth);
        v.player = new_fluid_player(v.synth);
        if (!v.player)
            return false;
        fluid_player_add_mem(v.player, v.midi.constData(), size_t(v.midi.size()));
        v.playerUsed = false;
        v.tail = false;
        v.renderedFrames = 0;
        v.tailFrames = 0;
        return true;
    }

    // Frees what a voice held once it is out of the mixer's reach.
    void Release(Voice& v)
    {
        if (v.player) {
            delete_fluid_player(v.player);
            v.player = nullptr;
        }
        if (v.synth) {
            fluid_synth_system_reset(v.synth);
            idle.push_back(v.synth);
            v.synth = nullptr;
        }
    }
};

SoundEngine::SoundEngine()
    : SoundEngine(SoundEngineOptions {})
{
}

SoundEngine::SoundEngine(const SoundEngineOptions& options)
    : d(std::make_unique<Impl>())
{
    d->options = options;
}

SoundEngine::~SoundEngine() = default;

void SoundEngine::Close(const QString& alias)
{
    Impl::Voice old;
    {
        std::lock_guard guard(d->lock);
        auto it = d->voices.find(alias);
        if (it == d->voices.end())
            return;
        old = std::move(it->second);
        d->voices.erase(it);
        if (old.feed)
            old.feed->closed = true;
    }
    d->Release(old);
}

bool SoundEngine::OpenFeed(const QString& alias, std::unique_ptr<ISoundSource> source, SoundDeviceType type)
{
    Impl::Voice v;
    v.type = type;
    const std::int64_t frames = source->Frames();
    // Unknown length: as long as a sound may be.
    v.seconds = frames >= 0 ? double(frames) / d->rate : double(SoundDecode::kMaxSeconds);
    v.feed = std::make_shared<Impl::Feed>();
    // A chunk to spare, so that the read which finds the end has room.
    if (frames >= 0 && frames < std::int64_t(kFeedFrames - kFeedChunk))
        v.feed->capacity = size_t(frames) + kFeedChunk;
    v.feed->ring = std::make_unique_for_overwrite<float[]>(2 * v.feed->capacity);
    v.feed->source = std::move(source);
    {
        std::lock_guard guard(d->lock);
        d->voices.emplace(alias, std::move(v));
    }
    d->feedWake.notify_one(); // decoding starts at once, off this thread
    return true;
}

bool SoundEngine::Open(const QString& path, SoundDeviceType type, const QString& alias)
{
    Close(alias);
    if (!d->EnsureDevice())
        return false;
    Impl::Voice v;
    v.type = type;
    if (type == SoundDeviceType::Sequencer) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMidiBytes)
            return false;
        v.midi = file.readAll();
        const auto info = SoundDecode::InspectMidi(v.midi);
        if (!info)
            return false;
        v.seconds = info->seconds;
        v.synth = d->TakeSynth();
        if (!v.synth)
            return false;
        bool ok;
        {
            std::lock_guard guard(d->lock);
            ok = d->RestartPlayer(v);
        }
        if (!ok) {
            d->Release(v);
            return false;
        }
    } else {
        // Only the header is read here; the samples are decoded as they play.
        auto file = SoundDecode::FileSource::Open(path);
        if (!file)
            return false;
        return OpenFeed(alias, SoundDecode::ToRate(std::move(file), d->rate), type);
    }
    std::lock_guard guard(d->lock);
    d->voices.emplace(alias, std::move(v));
    return true;
}

bool SoundEngine::OpenSamples(const QString& alias, std::vector<float> stereo, int rate)
{
    Close(alias);
    if (stereo.size() < 2 || rate <= 0 || !d->EnsureDevice())
        return false;
    stereo.resize(stereo.size() & ~size_t(1));
    return OpenFeed(alias,
        SoundDecode::ToRate(std::make_unique<SoundDecode::SamplesSource>(std::move(stereo), rate), d->rate),
        SoundDeviceType::WaveAudio);
}

bool SoundEngine::OpenSource(const QString& alias, std::unique_ptr<ISoundSource> source)
{
    Close(alias);
    if (!source || source->Rate() <= 0 || !d->EnsureDevice())
        return false;
    return OpenFeed(alias, SoundDecode::ToRate(std::move(source), d->rate), SoundDeviceType::WaveAudio);
}

bool SoundEngine::OpenStream(const QString& alias, std::shared_ptr<ISampleStream> stream)
{
    Close(alias);
    if (!stream || !d->EnsureDevice())
        return false;
    Impl::Voice v;
    v.stream = std::move(stream);
    v.playing = true;
    std::lock_guard guard(d->lock);
    d->voices.emplace(alias, std::move(v));
    return true;
}

void SoundEngine::Stop(const QString& alias)
{
    std::lock_guard guard(d->lock);
    auto it = d->voices.find(alias);
    if (it == d->voices.end())
        return;
    Impl::Voice& v = it->second;
    v.playing = false;
    if (v.synth)
        fluid_synth_all_sounds_off(v.synth, -1);
}

void SoundEngine::PlayFromStart(const QString& alias, bool wait)
{
    quint64 serial = 0;
    double seconds = 0;
    {
        std::lock_guard guard(d->lock);
        auto it = d->voices.find(alias);
        if (it == d->voices.end())
            return;
        Impl::Voice& v = it->second;
        if (v.type == SoundDeviceType::Sequencer) {
            if (v.playerUsed && !d->RestartPlayer(v))
                return;
            fluid_player_play(v.player);
            v.playerUsed = true;
            seconds = v.seconds + kMidiTailSeconds;
        } else if (v.feed) {
            d->RewindFeed(*v.feed);
            seconds = v.seconds;
        } else {
            return; // a sample stream plays once, from its opening
        }
        v.playing = true;
        v.serial = serial = d->nextSerial++;
    }
    if (!wait)
        return;

    // Ends when the sound has ended, or the alias was closed or played anew.
    const auto done = [this, alias, serial] {
        std::lock_guard guard(d->lock);
        auto it = d->voices.find(alias);
        return it == d->voices.end() || it->second.serial != serial || !it->second.playing;
    };
    // Bounded by the sound's end and, for a sound of any length, by the
    // longest wait the windows can be held for.
    const double limit
        = std::min(seconds * 1000.0 + kWaitMarginMs, double(std::max(0, d->options.maxWaitMs)));
    if (QCoreApplication::instance()) {
        UiWait::WaitWithoutInputUntil(done, int(limit));
    } else {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(limit));
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool SoundEngine::DeviceReady() const
{
    return d->device != 0;
}

QString SoundEngine::DeviceError() const
{
    return d->deviceError;
}

int SoundEngine::SampleRate() const
{
    return d->rate;
}

bool SoundEngine::IsOpen(const QString& alias) const
{
    std::lock_guard guard(d->lock);
    return d->voices.count(alias) != 0;
}

bool SoundEngine::IsPlaying(const QString& alias) const
{
    std::lock_guard guard(d->lock);
    auto it = d->voices.find(alias);
    return it != d->voices.end() && it->second.playing;
}

bool SoundEngine::SoundFontLoaded() const
{
    return !d->fontPath.isEmpty();
}

void SoundEngine::SetOutputTap(OutputTap tap)
{
    std::lock_guard guard(d->lock);
    d->tap = std::move(tap);
}
