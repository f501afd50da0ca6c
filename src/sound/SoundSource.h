#pragma once
// A sound the mixer pulls in pieces: decoded files, samples the program made
// (speech, for one), anything that yields interleaved float stereo.
//
// A source handed to the mixer is used on its feeding thread only: Read,
// AtEnd and Rewind are never called from the audio callback nor from the
// caller's thread, so a source may take its time (decode, synthesize) without
// a gap in the sound or a wait in the windows. The mixer keeps a bounded
// buffer of what a source gave and resamples it to the device rate.
#include <cstddef>
#include <cstdint>

class ISoundSource {
public:
    virtual ~ISoundSource() = default;

    // Frames a second of what Read gives; above 0.
    virtual int Rate() const = 0;
    // Frames in the whole sound at Rate(), or -1 when not known beforehand.
    virtual std::int64_t Frames() const = 0;
    // Writes up to `frames` frames of interleaved stereo to `stereo` and
    // returns how many. Fewer, even none, may come while the sound goes on
    // (a call does a bounded share of work); AtEnd tells the end.
    virtual size_t Read(float* stereo, size_t frames) = 0;
    // True once nothing more will come.
    virtual bool AtEnd() const = 0;
    // Back to the first frame; false when that cannot be done.
    virtual bool Rewind() = 0;
};
