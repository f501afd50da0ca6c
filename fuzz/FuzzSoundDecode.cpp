// libFuzzer target for the sound decoding: any bytes, as a WAV or MP3 file
// through the streaming decoder and as a MIDI file through its check, give a
// sound or a refusal, never a crash, a write past the buffer given or a read
// that never ends; a MIDI file the check lets through plays in the
// synthesizer's player as the mixer plays it, and ends.
#include "FuzzFeatures.h"
#include "FuzzFile.h"
#include "sound/SoundDecode.h"

#include <QBuffer>

#include <fluidsynth.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Output frames read from one sound: enough to pass every state of a short
// file, few enough that a sound that declares an hour stays quick.
constexpr size_t kMaxFrames = size_t(1) << 18;
// Reads in a row that give nothing before the reading counts as stuck. A
// read may give nothing while the sound goes on, but not forever.
constexpr int kMaxEmptyReads = 1000;

// Reads `source` in pieces of changing sizes, each into a buffer of exactly
// that size, so a write past it is caught. Returns the frames read.
size_t ReadThrough(ISoundSource& source, size_t limit)
{
    static constexpr size_t kPieces[] = { 1, 4096, 7, 333, 1024 };
    size_t total = 0;
    int empty = 0;
    for (size_t k = 0; total < limit && !source.AtEnd(); ++k) {
        const size_t want = kPieces[k % std::size(kPieces)];
        std::vector<float> out(2 * want);
        const size_t got = source.Read(out.data(), want);
        if (got > want)
            __builtin_trap();
        empty = got == 0 ? empty + 1 : 0;
        if (empty > kMaxEmptyReads)
            __builtin_trap(); // a read that never ends
        total += got;
    }
    return total;
}

void Decode(const QString& path, bool ownRate)
{
    auto file = SoundDecode::FileSource::Open(path);
    if (!file)
        return;
    const int rate = file->Rate();
    if (rate <= 0)
        __builtin_trap(); // Open refuses a sound without a rate
    FuzzFeatures::Note(0, std::uint64_t(rate));
    FuzzFeatures::Note(1, std::uint64_t(file->Frames() + 1));
    auto source = SoundDecode::ToRate(std::move(file), ownRate ? rate : 48000);
    const std::int64_t frames = source->Frames();
    if (frames > std::int64_t(SoundDecode::kMaxSeconds) * source->Rate())
        __builtin_trap();
    const size_t first = ReadThrough(*source, kMaxFrames);
    FuzzFeatures::Note(ownRate ? 2 : 3, first);
    // Played again from the start (a looping slot): what gave sound gives it again.
    if (source->Rewind() && first > 0 && ReadThrough(*source, 1) == 0)
        __builtin_trap();
}

void NoLog(int, const char*, void*) { }

// A MIDI file through FluidSynth's player, with the settings the mixer uses
// (at a low rate, and no SoundFont: the notes need not sound), rendered
// until the player is done or a little past what the check said (4 s at most).
void Play(const QByteArray& midi, double seconds)
{
    constexpr int kRate = 4000;
    constexpr int kBlock = 1024;
    static fluid_synth_t* synth = [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, NoLog, nullptr);
        fluid_settings_t* settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", kRate);
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        return new_fluid_synth(settings);
    }();
    if (!synth)
        __builtin_trap();
    fluid_synth_system_reset(synth);
    fluid_player_t* player = new_fluid_player(synth);
    if (!player || fluid_player_add_mem(player, midi.constData(), size_t(midi.size())) != FLUID_OK
        || fluid_player_play(player) != FLUID_OK)
        __builtin_trap();
    static float left[kBlock], right[kBlock];
    const qint64 blocks = qint64(std::min(seconds, 4.0) * kRate / kBlock) + 8;
    qint64 played = 0;
    for (; played < blocks && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING; ++played)
        fluid_synth_write_float(synth, kBlock, left, 0, 1, right, 0, 1);
    FuzzFeatures::Note(6, std::uint64_t(played));
    delete_fluid_player(player);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (const auto midi = SoundDecode::InspectMidi(bytes)) {
        if (!(midi->seconds >= 0 && midi->seconds <= SoundDecode::kMaxSeconds) || midi->notes < 0)
            __builtin_trap();
        FuzzFeatures::Note(4, std::uint64_t(midi->notes));
        FuzzFeatures::Note(5, std::uint64_t(midi->seconds * 1000));
        Play(bytes, midi->seconds);
    }

    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        __builtin_trap();
    (void)SoundDecode::IsCutOffRiff(buffer);
    if (buffer.pos() != 0)
        __builtin_trap(); // the check leaves the file where the decoder starts

    const QString path = FuzzFile(data, size);
    Decode(path, true);
    Decode(path, false);
    return 0;
}
