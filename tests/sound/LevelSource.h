#pragma once
// A constant level at 22050 Hz that the program makes itself (no file, no
// decoder), for the mixer linked in and the mixer inside its module alike.
#include "sound/SoundSource.h"

#include <algorithm>
#include <thread>
#include <vector>

class LevelSource : public ISoundSource {
public:
    // `chunk` > 0 makes it slow: at most that many frames a read and, every
    // third read, none. The threads it is read on go into `readers`.
    LevelSource(size_t frames, float level, size_t chunk = 0, std::vector<std::thread::id>* readers = nullptr)
        : frames_(frames)
        , level_(level)
        , chunk_(chunk)
        , readers_(readers)
    {
    }
    int Rate() const override { return 22050; }
    std::int64_t Frames() const override { return std::int64_t(frames_); }
    size_t Read(float* stereo, size_t frames) override
    {
        if (readers_)
            readers_->push_back(std::this_thread::get_id());
        if (chunk_ > 0 && ++calls_ % 3 == 0)
            return 0;
        const size_t n = std::min({ frames, frames_ - pos_, chunk_ > 0 ? chunk_ : frames });
        std::fill(stereo, stereo + 2 * n, level_);
        pos_ += n;
        return n;
    }
    bool AtEnd() const override { return pos_ >= frames_; }
    bool Rewind() override
    {
        pos_ = 0;
        return true;
    }

private:
    size_t frames_;
    float level_;
    size_t chunk_;
    std::vector<std::thread::id>* readers_;
    size_t pos_ = 0;
    int calls_ = 0;
};
