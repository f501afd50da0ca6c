/*
 * Speaks text by synthesizing it on a worker thread into a stream that the sound device plays.
 * Speak opens a new stream on the caller's thread and posts a job holding it; the worker, started
 * by the first job, loads the synthesizer module once and pushes samples piece by piece. There is
 * a single job slot, and each Speak or Stop raises a shared serial and cancels the current stream,
 * so older speech is abandoned. The first trouble met is kept, makes the engine unavailable for
 * good and is reported once.
 */
#include "sound/SpeechEngine.h"

#include "platform/ModuleFile.h"

#include "sound/SoundDevice.h"
#include "sound/SpeechStream.h"
#include "sound/SpeechText.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Silence between an announcement's Japanese and its English.
constexpr double kLanguagePauseSeconds = 0.7;

struct Job {
    QString text; // empty with `prepareOnly`
    QString english; // said after the text, or empty
    bool prepareOnly = false;
    // The value of Impl::serial when Speak made the job. A preparation leaves it 0, as the worker
    // never compares it.
    quint64 serial = 0;
    SpeechParams params;
    std::shared_ptr<SpeechStream> stream;
};

} // namespace

struct SpeechEngine::Impl {
    ISoundDevice& device;
    QString alias;
    SpeechEngineOptions options;

    // Guards job, working, quit, current and params as well as the trouble fields; the worker's
    // own fields below need no lock.
    mutable std::mutex lock;
    std::condition_variable wake;
    std::optional<Job> job; // the next one; a newer one replaces it
    bool working = false; // the worker is on a job
    bool quit = false;
    // Atomic, so the worker can compare it around every push without taking the lock.
    std::atomic<quint64> serial { 0 }; // the latest Speak or Stop
    // Shared with the job, so that Speak, Stop and the destructor can cancel speech the worker has
    // already taken.
    std::shared_ptr<SpeechStream> current;
    SpeechParams params;
    std::thread worker;

    std::atomic<bool> unavailable { false };
    std::atomic<bool> loaded { false };
    SpeechTrouble trouble = SpeechTrouble::None; // under lock
    QString troubleDetail; // under lock
    std::function<void()> reportUnavailable; // posts to the making thread

    // Worker-side only.
    QLibrary library;
    std::unique_ptr<ISpeechSynth> synth;
    bool loadTried = false;
    SpeechTrouble failure = SpeechTrouble::None;
    QString failureDetail;

    Impl(ISoundDevice& dev, const QString& a, const SpeechEngineOptions& o)
        : device(dev)
        , alias(a)
        , options(o)
    {
    }

    void MarkUnavailable(SpeechTrouble why, const QString& detail = {})
    {
        {
            std::lock_guard guard(lock);
            // The first reason wins. It is stored before the flag goes up, so the report finds it
            // in place.
            if (trouble == SpeechTrouble::None) {
                trouble = why;
                troubleDetail = detail;
            }
        }
        // exchange returns the old value, so only the caller that turns the flag from false to
        // true reports.
        if (!unavailable.exchange(true) && reportUnavailable)
            reportUnavailable();
    }

    bool EnsureSynth()
    {
        // One attempt for the engine's life; after a failure, the reason stays in failure and
        // failureDetail for Run to pass on.
        if (loadTried)
            return synth != nullptr;
        loadTried = true;
        const QString dictionary = SpeechEngine::Dictionary(options);
        library.setFileName(SpeechEngine::ModulePath(options));
        if (dictionary.isEmpty()) {
            failure = SpeechTrouble::DictionaryMissing;
        } else if (!library.load()) {
            failure = SpeechTrouble::ModuleBroken;
            failureDetail = library.errorString();
        } else {
            auto create = reinterpret_cast<N47CreateSpeechSynthFn*>(library.resolve("N47CreateSpeechSynth"));
            if (create)
                synth.reset(create(QFile::encodeName(dictionary).constData()));
            if (!synth) {
                failure = SpeechTrouble::ModuleBroken;
                failureDetail
                    = create ? QStringLiteral("its synthesiser could not be made") : library.errorString();
            }
        }
        loaded = synth != nullptr;
        return loaded;
    }

    void Run()
    {
        // The last announcement's stream, until the mixer has played it out
        // and its samples can be freed here rather than on the audio thread.
        std::shared_ptr<SpeechStream> draining;
        const auto drain = [&draining] {
            if (draining && draining->Release())
                draining.reset();
        };
        for (;;) {
            Job next;
            {
                std::unique_lock guard(lock);
                working = false;
                const auto ready = [this] { return quit || job.has_value(); };
                // With nothing draining, the worker sleeps until a job or quit. Otherwise it wakes
                // every 100 ms to try releasing the old stream, with the lock dropped meanwhile so
                // callers are not held up; the loop then tests the condition again under the lock.
                while (!ready()) {
                    if (!draining) {
                        wake.wait(guard, ready);
                        break;
                    }
                    wake.wait_for(guard, std::chrono::milliseconds(100), ready);
                    guard.unlock();
                    drain();
                    guard.lock();
                }
                if (quit)
                    return;
                next = std::move(*job);
                job.reset();
                working = true;
            }
            drain(); // a newer announcement has cancelled it, or it has ended
            if (!EnsureSynth()) {
                // A preparation carries no stream.
                if (next.stream)
                    next.stream->Cancel();
                MarkUnavailable(failure, failureDetail);
                continue;
            }
            if (next.prepareOnly)
                continue;
            // Example: Speak gives the job serial 4, then Stop raises the shared one to 5; 5 != 4,
            // so the job is stale.
            const auto stale = [this, &next] { return serial != next.serial || next.stream->Cancelled(); };
            // Speak made the stream at 22050 Hz before the synthesizer was known; the real rate
            // must be set before the first push.
            next.stream->SetSourceRate(synth->SampleRate());
            // Checked before the push so stale samples are not queued, and again after it because
            // a Stop may arrive meanwhile; false tells the synthesizer to stop.
            const auto push = [&](const short* samples, int count) {
                if (stale())
                    return false;
                next.stream->Push(samples, count);
                return !stale();
            };
            // Piece by piece: the reading of one piece and the samples a few
            // seconds ahead of the listener are all that is held at once.
            for (QStringView rest = next.text; !rest.isEmpty() && !stale();) {
                // The length must lie between 1 and what is left: 0 would loop forever, and more
                // would overrun the view. The view points into next.text, which therefore stays
                // untouched until the job is over.
                const qsizetype n = SpeechText::PieceLength(rest);
                const QString reading = synth->Reading(rest.first(n).toString());
                rest = rest.sliced(n);
                synth->Synthesize(reading, next.params, push);
            }
            if (!next.english.isEmpty() && !stale()) {
                // Zero samples are silence; at 22050 Hz this comes to some 15,400 of them.
                const std::vector<short> pause(
                    static_cast<size_t>(synth->SampleRate() * kLanguagePauseSeconds), 0);
                push(pause.data(), static_cast<int>(pause.size()));
                synth->SynthesizeEnglish(next.english, next.params, push);
            }
            // Reached by stale jobs too, so every stream that got a synthesizer is told that no
            // more samples come.
            next.stream->Finish();
            drain();
            draining = std::move(next.stream);
            next.text.clear();
        }
    }

    // A newer job replaces one not yet taken; a preparation never does.
    void Post(Job j)
    {
        {
            std::lock_guard guard(lock);
            // The waiting job will load the synthesizer anyway, so nothing is lost by dropping the
            // preparation.
            if (j.prepareOnly && job)
                return;
            job = std::move(j);
            // Started under the lock, so two callers cannot both start one; the new thread waits
            // for the lock before it looks at the job.
            if (!worker.joinable())
                worker = std::thread([this] { Run(); });
        }
        wake.notify_one();
    }
};

SpeechEngine::SpeechEngine(
    ISoundDevice& device, const QString& alias, const SpeechEngineOptions& options, Unavailable onUnavailable)
    : d(std::make_unique<Impl>(device, alias, options))
    , onUnavailable_(std::move(onUnavailable))
{
    // Trouble may be found on the worker, so the callback is queued to the thread context_ lives
    // in, and runs without the lock that Trouble and TroubleDetail take.
    d->reportUnavailable = [this] {
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                if (onUnavailable_)
                    onUnavailable_(Trouble(), TroubleDetail());
            },
            Qt::QueuedConnection);
    };
}

SpeechEngine::~SpeechEngine()
{
    {
        // quit is set under the lock so the worker cannot miss it between its test and its wait.
        // The cancel and the raised serial make a running synthesis give up at its next push,
        // which keeps the join short. Only after the join may the alias be closed and the
        // synthesizer destroyed, as the worker uses it until then.
        std::lock_guard guard(d->lock);
        d->quit = true;
        if (d->current)
            d->current->Cancel();
    }
    ++d->serial;
    d->wake.notify_one();
    if (d->worker.joinable())
        d->worker.join();
    d->device.Close(d->alias);
    d->synth.reset(); // before the module goes; the module stays loaded
}

QString SpeechEngine::ModulePath(const SpeechEngineOptions& options)
{
    if (!options.modulePath.isEmpty())
        return options.modulePath;
    return ModuleFile(QStringLiteral("libn47_speech.so"));
}

QString SpeechEngine::Dictionary(const SpeechEngineOptions& options)
{
    // The first folder holding both files wins; an empty result means there is no dictionary.
    for (const QString& dir : options.dictionaries)
        if (QFileInfo::exists(dir + QStringLiteral("/sys.dic"))
            && QFileInfo::exists(dir + QStringLiteral("/dicrc")))
            return dir;
    return {};
}

bool SpeechEngine::Probe(const SpeechEngineOptions& options)
{
    return Check(options) == SpeechTrouble::None;
}

SpeechTrouble SpeechEngine::Check(const SpeechEngineOptions& options)
{
    // Looks only for files and loads nothing, so a module that is present but broken passes here
    // and is found out by EnsureSynth. One existing voice path is enough.
    if (!QFileInfo(ModulePath(options)).isFile())
        return SpeechTrouble::ModuleMissing;
    if (Dictionary(options).isEmpty())
        return SpeechTrouble::DictionaryMissing;
    for (const QString& path : options.voiceData)
        if (QFileInfo::exists(path))
            return SpeechTrouble::None;
    return SpeechTrouble::VoiceMissing;
}

SpeechTrouble SpeechEngine::Trouble() const
{
    std::lock_guard guard(d->lock);
    return d->trouble;
}

QString SpeechEngine::TroubleDetail() const
{
    std::lock_guard guard(d->lock);
    return d->troubleDetail;
}

void SpeechEngine::Speak(const QString& text)
{
    Speak(text, QString());
}

void SpeechEngine::Speak(const QString& text, const QString& english)
{
    if (d->unavailable)
        return;
    auto stream = std::make_shared<SpeechStream>(22050);
    Job j;
    j.text = text;
    // Raised first, so a job still being spoken goes stale before its stream is replaced.
    j.serial = ++d->serial;
    {
        std::lock_guard guard(d->lock);
        if (d->current)
            d->current->Cancel();
        d->current = stream;
        // The job takes a copy, so a later SetParams affects the next Speak and not this one.
        j.params = d->params;
    }
    if (j.params.english)
        j.english = english;
    // The stream joins the mix at once and plays what the worker pushes.
    // Opening happens here, on the caller's thread, as every device call does.
    if (!d->device.OpenStream(d->alias, stream)) {
        stream->Cancel();
        d->MarkUnavailable(SpeechTrouble::NoDevice, d->device.DeviceError());
        return;
    }
    j.stream = std::move(stream);
    d->Post(std::move(j));
}

void SpeechEngine::Stop()
{
    ++d->serial;
    std::lock_guard guard(d->lock);
    // Drops a job not yet taken; one already taken is ended by the raised serial and the cancelled
    // stream.
    d->job.reset();
    if (d->current)
        d->current->Cancel();
}

int SpeechEngine::Status() const
{
    // Gives -1 when unavailable, 1 while speech is waiting or active, else 0; a waiting
    // preparation does not count as speech.
    if (d->unavailable)
        return -1;
    std::lock_guard guard(d->lock);
    if (d->job && !d->job->prepareOnly)
        return 1;
    return d->current && d->current->Active() && !d->current->Cancelled() ? 1 : 0;
}

void SpeechEngine::Prepare()
{
    if (d->unavailable || d->loaded)
        return;
    // The sound device too, here on the caller's thread: an empty stream that
    // ends at once. Without a device nothing can be said, known from now on.
    auto empty = std::make_shared<SpeechStream>(22050);
    empty->Finish();
    if (!d->device.OpenStream(d->alias, empty)) {
        d->MarkUnavailable(SpeechTrouble::NoDevice, d->device.DeviceError());
        return;
    }
    // Loading then happens on the worker, so the caller does not wait for the module.
    Job j;
    j.prepareOnly = true;
    d->Post(std::move(j));
}

void SpeechEngine::SetParams(const SpeechParams& params)
{
    std::lock_guard guard(d->lock);
    d->params = params;
}

SpeechParams SpeechEngine::Params() const
{
    std::lock_guard guard(d->lock);
    return d->params;
}

bool SpeechEngine::Loaded() const
{
    return d->loaded;
}
