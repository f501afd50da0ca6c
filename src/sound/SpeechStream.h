#pragma once
// Speech samples on their way from the synthesiser (any thread) to the
// mixer: mono 16-bit at the synthesiser's rate in, stereo float at the
// device's rate out. The producer waits while a few seconds are buffered
// ahead of the mixer, so an announcement of any length holds the same.
#include "sound/SoundDevice.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

class SpeechStream : public ISampleStream {
public:
    // Seconds of samples the producer may be ahead of the mixer.
    static constexpr int kAheadSeconds = 4;

    explicit SpeechStream(int sourceRate);

    // Producer side. The rate may be set until the first Push.
    void SetSourceRate(int rate);
    // Returns once the samples are taken: at once while less than
    // kAheadSeconds wait to be played, else when the mixer has played enough
    // of them or the stream is cancelled (the samples are then dropped).
    void Push(const short* samples, int count);
    void Finish(); // nothing more will come
    // Ends the stream at the mixer's next buffer; a waiting Push returns.
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // False once everything pushed has played (or it was cancelled).
    bool Active() const { return !ended_; }
    // Frees the samples held, off the audio thread, once the stream has
    // ended or been cancelled; false while it still plays.
    bool Release();
    // Source frames pushed and not yet played.
    size_t Ahead();

    bool MixInto(float* out, int frames, int rate) override;

private:
    size_t AheadLocked() const;

    int sourceRate_;
    std::atomic<bool> cancelled_ { false };
    std::atomic<bool> ended_ { false };
    std::mutex lock_;
    std::condition_variable room_; // the mixer took samples, or a cancel
    bool producerWaits_ = false;
    std::vector<float> pending_; // mono, -1 ... 1
    size_t read_ = 0; // whole source frames consumed
    double phase_ = 0; // fraction between read_ and read_ + 1
    bool finished_ = false;
    bool heard_ = false; // past the leading silence
    static constexpr int kSilent = 100; // of 32768, about -50 dB
};
