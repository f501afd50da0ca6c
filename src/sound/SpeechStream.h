#pragma once
// Speech samples on their way from the synthesiser (any thread) to the
// mixer: mono 16-bit at the synthesiser's rate in, stereo float at the
// device's rate out.
#include "sound/SoundDevice.h"

#include <atomic>
#include <mutex>
#include <vector>

class SpeechStream : public ISampleStream {
public:
    explicit SpeechStream(int sourceRate);

    // Producer side. The rate may be set until the first Push.
    void SetSourceRate(int rate);
    void Push(const short* samples, int count);
    void Finish(); // nothing more will come
    // Ends the stream at the mixer's next buffer.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    // False once everything pushed has played (or it was cancelled).
    bool Active() const { return !ended_; }

    bool MixInto(float* out, int frames, int rate) override;

private:
    int sourceRate_;
    std::atomic<bool> cancelled_ { false };
    std::atomic<bool> ended_ { false };
    std::mutex lock_;
    std::vector<float> pending_; // mono, -1 ... 1
    size_t read_ = 0; // whole source frames consumed
    double phase_ = 0; // fraction between read_ and read_ + 1
    bool finished_ = false;
    bool heard_ = false; // past the leading silence
    static constexpr int kSilent = 100; // of 32768, about -50 dB
};
