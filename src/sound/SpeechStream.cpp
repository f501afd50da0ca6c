#include "sound/SpeechStream.h"

#include <algorithm>
#include <cstdlib>

SpeechStream::SpeechStream(int sourceRate)
    : sourceRate_(std::max(sourceRate, 1))
{
}

void SpeechStream::SetSourceRate(int rate)
{
    std::lock_guard guard(lock_);
    sourceRate_ = std::max(rate, 1);
}

void SpeechStream::Push(const short* samples, int count)
{
    std::unique_lock guard(lock_);
    const size_t limit = size_t(kAheadSeconds) * size_t(sourceRate_);
    producerWaits_ = true;
    room_.wait(guard, [&] { return cancelled_ || AheadLocked() < limit; });
    producerWaits_ = false;
    if (cancelled_)
        return;
    // Drop what has played so the buffer stays the size of what is ahead.
    if (read_ > 65536) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(read_));
        read_ = 0;
    }
    int i = 0;
    // The voice begins with some 40 ms of silence; the listener need not
    // wait through it.
    while (!heard_ && i < count && std::abs(samples[i]) < kSilent)
        ++i;
    heard_ = heard_ || i < count;
    for (; i < count; ++i)
        pending_.push_back(static_cast<float>(samples[i]) / 32768.f);
}

void SpeechStream::Cancel()
{
    {
        std::lock_guard guard(lock_);
        cancelled_ = true;
    }
    room_.notify_all();
}

bool SpeechStream::Release()
{
    std::vector<float> held; // freed after the lock is given back
    std::lock_guard guard(lock_);
    if (!ended_ && !cancelled_)
        return false;
    held.swap(pending_);
    read_ = 0;
    phase_ = 0;
    return true;
}

size_t SpeechStream::Ahead()
{
    std::lock_guard guard(lock_);
    return AheadLocked();
}

size_t SpeechStream::AheadLocked() const
{
    return pending_.size() > read_ ? pending_.size() - read_ : 0;
}

void SpeechStream::Finish()
{
    std::lock_guard guard(lock_);
    finished_ = true;
}

bool SpeechStream::MixInto(float* out, int frames, int rate)
{
    if (cancelled_) {
        ended_ = true;
        return false;
    }
    std::lock_guard guard(lock_);
    const double step = static_cast<double>(sourceRate_) / std::max(rate, 1);
    for (int i = 0; i < frames; ++i) {
        // Linear between two source samples; wait for the second one.
        if (read_ + 1 >= pending_.size()) {
            if (finished_) {
                ended_ = true;
                return false;
            }
            break; // the synthesiser is behind: silence for the rest
        }
        const float a = pending_[read_];
        const float b = pending_[read_ + 1];
        const float v = a + static_cast<float>(phase_) * (b - a);
        out[2 * i] += v;
        out[2 * i + 1] += v;
        phase_ += step;
        const auto whole = static_cast<size_t>(phase_);
        read_ += whole;
        phase_ -= static_cast<double>(whole);
    }
    if (producerWaits_)
        room_.notify_one();
    return true;
}
