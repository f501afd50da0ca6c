#include "RideRender.h"

#include "RenderStart.h"

#include "fare/DataIo.h"
#include "fare/FareController.h"
#include "fare/Ports.h"
#include "fare/StandardPorts.h"
#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/frmCtl.h"
#include "platform/FileLookup.h"
#include "ride/core/Ride.h"
#include "ride/core/VirtualRideClock.h"
#include "routes/core/Timetable.h"
#include "settings/SettingsStore.h"
#include "sound/SoundDecode.h"
#include "sound/SpeechApi.h"
#include "sound/SpeechEngine.h"
#include "sound/SpeechSettings.h"
#include "sound/mdlM_Tape.h"
#include "ticket/model/mdlSeiriken.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace {

using Ns = std::chrono::nanoseconds;
using RideRender::kRate;

// A WAV header holds sizes below 4 GiB.
constexpr qint64 kMaxWavFrames = (0xFFFFFFFFLL - 44) / 4;
// The longest announcement kept, seconds.
constexpr int kMaxSpeechSeconds = 60;
// Every announcement and every stop of the voice goes on this one slot, so a new announcement cuts
// the one still being spoken.
const QString kSpeechSlot = QStringLiteral("speech");

// The WAV frame at a clock time, rounded down: 1.5 s gives 66150. It is worked in whole numbers,
// so a cue's start and the cut of the cue before it fall on exactly the same frame. The product
// fits 64 bits up to about 58 hours.
qint64 FrameAt(Ns t)
{
    return t.count() * kRate / 1000000000;
}

double SecondsAt(Ns t)
{
    return std::chrono::duration<double>(t).count();
}

// The lamp test needs no waiting on a recording: only the end state counts.
class NoWaitPump : public IUiPump {
public:
    void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
    void WaitWithoutInput(int) override { QCoreApplication::processEvents(); }
};

// Holds the first failure instead of showing it, so that a run never waits for a user. Later
// failures are dropped, as they may only follow from the first. Render looks at it after setting
// the route and again after the ride.
class KeptMessages : public IMessages {
public:
    void ShowFailure(const QString& text) override
    {
        if (first.isEmpty())
            first = text;
    }
    QString first;
};

// What is heard, and when: a sound file or an announcement on a slot, or
// the end of what a slot plays (neither path nor text).
struct Cue {
    // Time on the virtual clock, not the ride's time of day. WriteWav takes the cues front to
    // back, so the list must stay in time order; appending at the clock's current time keeps it
    // so.
    Ns at { 0 };
    QString slot;
    QString path;
    QString text;
};

// Sound files decoded once, at the WAV's rate.
class SoundCache {
public:
    // The stereo samples, left and right in turn, or null when the file cannot be decoded or holds
    // nothing. A failure is kept as an empty vector, so a bad file is tried only once. The pointer
    // stays good for the cache's life, because a map does not move its entries and none is erased
    // here.
    const std::vector<float>* Get(const QString& path)
    {
        auto it = cache_.find(path);
        if (it == cache_.end()) {
            std::optional<std::vector<float>> samples = SoundDecode::DecodeFile(path, kRate);
            it = cache_.emplace(path, samples ? std::move(*samples) : std::vector<float>()).first;
        }
        return it->second.empty() ? nullptr : &it->second;
    }

private:
    std::map<QString, std::vector<float>> cache_;
};

// Everything the program would play, kept with the time it would start.
// A synchronous sound holds the program up for its length, as it does.
class RecordingSound : public ISoundPlayer {
public:
    RecordingSound(VirtualRideClock& clock, SoundCache& sounds, std::vector<Cue>& cues)
        : clock_(clock)
        , sounds_(sounds)
        , cues_(cues)
    {
    }
    void SndPlay(const QString& path, const QString& slot, bool synchronous) override
    {
        if (muted)
            return;
        // A new sound on a slot ends the one before, whether it plays or not.
        const std::vector<float>* samples = path.isEmpty() ? nullptr : sounds_.Get(path);
        // Noted before the clock is moved on, so the cue carries the moment the sound starts and
        // not the moment it ends. A path that is empty or cannot be decoded still leaves a cue,
        // which only ends its slot.
        cues_.push_back({ clock_.Elapsed(), slot, samples ? path : QString(), QString() });
        // The samples are stereo, so half their number is the frame count: 88200 samples are 44100
        // frames, and the clock moves on by one second.
        if (samples && synchronous)
            clock_.Spend(std::chrono::duration_cast<Ns>(
                std::chrono::duration<double>(double(samples->size() / 2) / kRate)));
    }
    void SndCloseAll() override { }

    // While set, sounds leave no cue and take no time on the clock. RecordingSpeech reads this
    // same flag, and TapeForRide switches it.
    bool muted = false;

private:
    VirtualRideClock& clock_;
    SoundCache& sounds_;
    std::vector<Cue>& cues_;
};

// The tape's voice, kept as texts at their times; the samples are made when
// the WAV is written.
class RecordingSpeech : public ISpeech {
public:
    RecordingSpeech(VirtualRideClock& clock, std::vector<Cue>& cues, const bool& muted)
        : clock_(clock)
        , cues_(cues)
        , muted_(muted)
    {
    }
    // An empty text makes the same cue as Stop: it ends the slot and adds no sound.
    void Speak(const QString& text) override
    {
        if (!muted_)
            cues_.push_back({ clock_.Elapsed(), kSpeechSlot, QString(), text });
    }
    void Stop() override
    {
        if (!muted_)
            cues_.push_back({ clock_.Elapsed(), kSpeechSlot, QString(), QString() });
    }
    int Status() const override { return 0; }
    void Adjust(const QString&) override { }

private:
    VirtualRideClock& clock_;
    std::vector<Cue>& cues_;
    const bool& muted_;
};

class NoTapeView : public ITapeView {
public:
    void SetTapeCaption(const QString&) override { }
    void SetTapeGroupEnabled(bool) override { }
    void SetTapeButtonsEnabled(bool) override { }
};

// The ride's announcements through the program's own tape, so its sound
// rules hold: the entries before the one asked for are passed silently.
class TapeForRide : public IRideTape {
public:
    TapeForRide(mdlM_Tape& tape, bool& muted, QString folder, QString route)
        : tape_(tape)
        , muted_(muted)
        , folder_(std::move(folder))
        , route_(std::move(route))
    {
    }
    int TapeCount() const override { return tape_.TapeCount(); }
    qint16 TapeStepFlagAt(int n) const override { return tape_.TapeStepFlagAt(n); }
    // Plays entry n alone, counted from 1; a number outside the table does nothing. With the tape
    // at 2 and n = 5, TapeNext runs muted until the position reads 4, then once more aloud.
    void AnnounceEntry(int n) override
    {
        if (n < 1 || n > tape_.TapeCount())
            return;
        // The tape only steps forward, so an entry already reached, the current one included,
        // needs the table loaded again.
        if (tape_.TapePos() >= n)
            tape_.TapeLoad(folder_, route_);
        muted_ = true;
        while (tape_.TapePos() < n - 1)
            tape_.TapeNext();
        // Cleared before the last step, or the entry asked for would be lost too. The flag is left
        // off whatever it was before the call.
        muted_ = false;
        tape_.TapeNext();
    }

private:
    mdlM_Tape& tape_;
    bool& muted_;
    QString folder_;
    QString route_;
};

// One PNG a change of the board, at the clock's time.
class Framer {
public:
    Framer(Form1& board, const VirtualRideClock& clock, QDir dir)
        : board_(board)
        , clock_(clock)
        , dir_(std::move(dir))
    {
    }
    // Saves the board if it differs from the last picture saved. The first call has only a null
    // image to compare with, so it gives the opening frame. After a write error it does nothing,
    // which keeps the first error's text.
    void Grab()
    {
        if (!error.isEmpty())
            return;
        // Lets queued updates reach the board's widgets before the picture is taken.
        QCoreApplication::processEvents();
        QImage image = board_.grab().toImage();
        if (image == last_)
            return;
        // Both times come from the same clock by the same conversion, so comparing them exactly is
        // enough to tell the same moment. The replacing picture keeps the earlier file name and
        // overwrites that file; otherwise the name counts from frame_00001.png.
        const double at = SecondsAt(clock_.Elapsed());
        // A change at the same moment replaces the frame before it.
        if (frames.empty() || frames.back().seconds != at)
            frames.push_back(
                { at, QStringLiteral("frame_%1.png").arg(frames.size() + 1, 5, 10, QLatin1Char('0')) });
        // Light compression: a long ride writes hundreds of frames.
        if (!image.save(dir_.filePath(frames.back().file), "PNG", 80))
            error = QStringLiteral("cannot write %1").arg(dir_.filePath(frames.back().file));
        last_ = std::move(image);
    }

    std::vector<RideFrame> frames;
    QString error;

private:
    Form1& board_;
    const VirtualRideClock& clock_;
    QDir dir_;
    QImage last_;
};

// Lets the ride press the program's own controls and takes a picture after each move. A failed
// picture turns CanStep false, so the ride can see that going on is useless.
class StepperForRide : public IRideStepper {
public:
    StepperForRide(FareController& controller, Framer& framer)
        : controller_(controller)
        , framer_(framer)
    {
    }
    int CurrentStop() const override
    {
        // The controller counts records from 0 and the ride counts stops from 1, so index 4 is
        // stop 5. 0 means that no route is set.
        return controller_.Data().RecordCount > 0 ? controller_.Data().CurrentIndex + 1 : 0;
    }
    int StopCount() const override { return controller_.Data().RecordCount; }
    bool CanStep() const override { return framer_.error.isEmpty(); }
    void MoveTo(int stop) override
    {
        controller_.MoveTo(stop);
        framer_.Grab();
    }
    void StepForward() override
    {
        controller_.Command2Click(1);
        framer_.Grab();
    }

private:
    FareController& controller_;
    Framer& framer_;
};

// The recording shows only the board, so the ride's state and time are dropped. The late-night
// tick is passed on because it changes a setting of the panel.
class ViewForRide : public IRideView {
public:
    explicit ViewForRide(frmCtl& panel)
        : panel_(panel)
    {
    }
    void RideStateChanged(RideState) override { }
    void ShowRideTime(int) override { }
    void TickLateNight() override { panel_.SetLateNight(true); }

private:
    frmCtl& panel_;
};

// The speech module, loaded as the program loads it.
class Voice {
public:
    // False when the dictionary or the module is missing, the module lacks the entry point, or no
    // synthesizer could be made. Say then returns nothing.
    bool Load()
    {
        const SpeechEngineOptions options;
        const QString dictionary = SpeechEngine::Dictionary(options);
        library_.setFileName(SpeechEngine::ModulePath(options));
        if (dictionary.isEmpty() || !library_.load())
            return false;
        auto create = reinterpret_cast<N47CreateSpeechSynthFn*>(library_.resolve("N47CreateSpeechSynth"));
        if (create)
            synth_.reset(create(QFile::encodeName(dictionary).constData()));
        params_ = SpeechSettings::Load(SpeechSettings::DefaultPath());
        return synth_ != nullptr;
    }
    // At most `maxFrames` frames of the text, stereo at the WAV's rate.
    std::vector<float> Say(const QString& text, qint64 maxFrames)
    {
        if (!synth_)
            return {};
        const int rate = synth_->SampleRate();
        // The limit is turned into the voice's own rate so that no more is spoken than can be
        // heard. At 22050 Hz, 44100 WAV frames need 22050 samples; the one added makes up for the
        // division rounding down.
        const qint64 maxIn = maxFrames * rate / kRate + 1;
        std::vector<float> mono;
        synth_->Synthesize(synth_->Reading(text), params_, [&](const short* samples, int count) {
            for (int i = 0; i < count && qint64(mono.size()) < maxIn; ++i)
                mono.push_back(samples[i] / 32768.0f);
            // Tells the synthesizer whether more samples are wanted.
            return qint64(mono.size()) < maxIn;
        });
        std::vector<float> stereo(mono.size() * 2);
        for (size_t i = 0; i < mono.size(); ++i)
            stereo[2 * i] = stereo[2 * i + 1] = mono[i];
        return SoundDecode::ResampleStereo(stereo, rate, kRate);
    }
    // The synthesizer's code lives in the loaded module, so it is destroyed while library_ still
    // exists.
    ~Voice() { synth_.reset(); }

private:
    QLibrary library_;
    std::unique_ptr<ISpeechSynth> synth_;
    SpeechParams params_;
};

// Appends the low bytes of v, lowest first, as WAV wants on any machine: 44100 (0xAC44) in four
// bytes becomes 44 AC 00 00.
void PutLe(QByteArray& b, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

// The 44 bytes before the samples. A frame is 4 bytes, two channels of 16 bits, so 44100 frames
// give a data size of 176400 and a RIFF size of 176436, which counts the 36 header bytes after
// that field. Above kMaxWavFrames the sizes would wrap, so WriteWav stops before that.
QByteArray WavHeader(qint64 frames)
{
    const quint32 data = quint32(frames * 4);
    QByteArray h("RIFF");
    PutLe(h, 36 + data, 4);
    h += "WAVEfmt ";
    PutLe(h, 16, 4);
    PutLe(h, 1, 2); // PCM
    PutLe(h, 2, 2);
    PutLe(h, kRate, 4);
    PutLe(h, kRate * 4, 4);
    PutLe(h, 4, 2);
    PutLe(h, 16, 2);
    h += "data";
    PutLe(h, data, 4);
    return h;
}

// Mixes the cues into a WAV of at least `minFrames` frames, block by block:
// only the sounds playing at the time are held. Each cue ends at its own
// end or at the next cue of its slot. Returns the frames written and the
// number of sounds heard, or an error.
struct MixResult {
    qint64 frames = 0;
    int sounds = 0;
    QString error;
};

MixResult WriteWav(
    const QString& path, const std::vector<Cue>& cues, qint64 minFrames, SoundCache& sounds, Voice* voice)
{
    MixResult result;
    struct Playing {
        // Frames from the start of the recording; the end is the first frame no longer heard.
        qint64 start;
        qint64 end;
        // Held through a pointer so that the samples stay in place when entries of the playing
        // list are moved.
        std::shared_ptr<const std::vector<float>> owned; // an announcement's samples
        const std::vector<float>* samples; // in the cache, or the owned ones
    };
    // The frame at which each cue is cut by the next of its slot.
    std::vector<qint64> cutAt(cues.size(), std::numeric_limits<qint64>::max());
    std::map<QString, size_t> lastOfSlot;
    // With cues on one slot at 1 s and 3 s, the first is cut at frame 132300. The last cue of a
    // slot keeps the largest number, meaning no cut.
    for (size_t i = 0; i < cues.size(); ++i) {
        auto it = lastOfSlot.find(cues[i].slot);
        if (it != lastOfSlot.end())
            cutAt[it->second] = FrameAt(cues[i].at);
        lastOfSlot[cues[i].slot] = i;
    }

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return result;
    }
    // Holds the place of the real header, which is written over it once the length is known.
    out.write(WavHeader(0));

    constexpr qint64 kBlock = kRate; // one second
    std::vector<Playing> playing;
    std::vector<float> mix(size_t(kBlock) * 2);
    QByteArray pcm;
    size_t next = 0;
    qint64 pos = 0;
    // Runs until the least length is reached, every cue is taken and every sound has ended. The
    // WAV is thus a whole number of seconds: 100000 frames asked for give 132300.
    while (pos < minFrames || next < cues.size() || !playing.empty()) {
        const qint64 blockEnd = pos + kBlock;
        // Takes the cues that start within this block. Those of earlier blocks are already taken,
        // so no start lies before pos.
        while (next < cues.size() && FrameAt(cues[next].at) < blockEnd) {
            const Cue& c = cues[next];
            const qint64 start = FrameAt(c.at);
            Playing p { start, start, nullptr, nullptr };
            if (!c.path.isEmpty()) {
                p.samples = sounds.Get(c.path);
            } else if (!c.text.isEmpty() && voice) {
                // An announcement is spoken only as far as the next cue of its slot, and at most
                // 60 seconds. A long text that is soon cut costs little time and memory.
                const qint64 room = std::min<qint64>(cutAt[next] - start, qint64(kMaxSpeechSeconds) * kRate);
                p.owned = std::make_shared<const std::vector<float>>(voice->Say(c.text, room));
                p.samples = p.owned.get();
            }
            if (p.samples) {
                p.end = std::min(start + qint64(p.samples->size() / 2), cutAt[next]);
                // A cue cut at its own first frame is never heard, so it is neither mixed nor
                // counted. Cues that only end a slot have no samples and do not get here.
                if (p.end > start) {
                    ++result.sounds;
                    playing.push_back(std::move(p));
                }
            }
            ++next;
        }
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (const Playing& p : playing) {
            const qint64 from = std::max(p.start, pos);
            const qint64 to = std::min(p.end, blockEnd);
            // A sound is read from its own start but written from the block's start. One that
            // began at frame 30000 goes on in the block at 44100 with its frame 14100.
            for (qint64 f = from; f < to; ++f) {
                const size_t in = size_t(f - p.start) * 2;
                const size_t o = size_t(f - pos) * 2;
                mix[o] += (*p.samples)[in];
                mix[o + 1] += (*p.samples)[in + 1];
            }
        }
        // Dropping what ended in this block frees an announcement's samples and lets the loop
        // finish.
        std::erase_if(playing, [blockEnd](const Playing& p) { return p.end <= blockEnd; });
        pcm.resize(kBlock * 4);
        auto* d = reinterpret_cast<uchar*>(pcm.data());
        for (size_t i = 0; i < mix.size(); ++i) {
            // Clamped after the sum, so sounds that overlap flatten at full level instead of
            // wrapping round: 0.7 + 0.7 gives 32767.
            const int v = int(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
            d[2 * i] = uchar(v & 0xFF);
            d[2 * i + 1] = uchar((v >> 8) & 0xFF);
        }
        pos = blockEnd;
        // Tested before the block is written, so the file never outgrows the sizes its header can
        // hold.
        if (pos > kMaxWavFrames) {
            result.error
                = QStringLiteral("the recording is longer than a WAV file holds; ride faster (--speed)");
            out.remove();
            return result;
        }
        if (out.write(pcm) != pcm.size()) {
            result.error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
            return result;
        }
    }
    // The flush brings out write errors still waiting in the file's buffer, so success is reported
    // only after the data has been handed over.
    if (!out.seek(0) || out.write(WavHeader(pos)) != 44 || !out.flush()) {
        result.error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return result;
    }
    result.frames = pos;
    return result;
}

bool WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

namespace RideRender {

// Each failure returns at once with its text in error. Files already written by then stay in the
// folder, so a caller must look at Ok() and not at what is there.
RideRenderResult Render(const RideRenderRequest& request)
{
    RideRenderResult result;
    if (!IsRideSpeed(request.speed)) {
        result.error = QStringLiteral("the speed must be 1, 2, 5, 10, 30 or 60");
        return result;
    }
    const QFileInfo route(request.routeFile);
    if (!route.isFile()) {
        result.error = QStringLiteral("%1: no such fare file").arg(request.routeFile);
        return result;
    }
    // Read here ahead of the controller, for the number of stops and for the names the timetable
    // is matched against.
    const FareReadResult read = DataIo::ReadFarePath(route.absoluteFilePath(), 1);
    if (!read.ok()) {
        result.error = QStringLiteral("%1: %2").arg(request.routeFile, read.error().message);
        return result;
    }
    const int count = static_cast<int>(read.value().size());
    // With no records the upper bound is 0, so an empty file is refused for any starting stop.
    if (request.from < 1 || request.from > count) {
        result.error = QStringLiteral("the ride must start at a stop from 1 to %1").arg(count);
        return result;
    }
    QStringList names;
    for (const FareRecord& r : read.value())
        names << r.StopName;

    // The timetable beside the fare file, else a fixed time between stops
    // from the time of day.
    const QString folder = route.absolutePath() + QLatin1Char('/');
    const QString number = route.completeBaseName();
    const bool numbered = RenderStart::IsNumbered(route);
    RideSchedule schedule;
    // The timetable is looked up by route number, so a file named otherwise has none.
    const QString ttPath = numbered ? TimetableFile::TimetablePath(folder, number) : QString();
    if (!ttPath.isEmpty() && QFileInfo::exists(ttPath)) {
        const IoResult<Timetable> tt = TimetableFile::ReadForRoute(ttPath, names);
        if (tt)
            schedule = RideSchedule::FromTimetable(tt.value());
        else
            result.notes << tt.error().message;
    } else {
        result.notes << QStringLiteral("no timetable: %1 s between stops").arg(request.interval);
    }
    // Also reached when a timetable was found but could not be read: its message is already in the
    // notes and the schedule is still empty. The start is in seconds of the day, so 08:30 is
    // 30600.
    if (schedule.StopCount() == 0)
        schedule = RideSchedule::FixedInterval(
            count, request.interval, QTime::currentTime().msecsSinceStartOfDay() / 1000);

    QDir frames(request.framesDir);
    if (!QDir().mkpath(request.framesDir)) {
        result.error = QStringLiteral("cannot make %1").arg(request.framesDir);
        return result;
    }

    // Declared before the frame, because the options may point into this folder and it is deleted
    // when this object goes.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        result.error = QStringLiteral("cannot make a temporary folder");
        return result;
    }
    const IoResult<RenderStart::Start> start = RenderStart::Prepare(route, request.settingsFile, scratch);
    if (!start) {
        result.error = start.error().message;
        return result;
    }
    const StartOptions& options = start.value().options;
    const QString& dataFolder = options.fareFolder;
    const QString& routeNumber = start.value().routeNumber;

    AppFrame frame(options);
    frame.StartUp();

    VirtualRideClock clock;
    std::vector<Cue> cues;
    SoundCache sounds;
    RecordingSound sound(clock, sounds, cues);
    NoTapeView tapeView;
    // The tape gets its voice from this factory, which ties the voice to the same clock, cues and
    // mute flag as the sounds.
    mdlM_Tape tape(frame.Settings(), sound, tapeView,
        [&] { return std::make_unique<RecordingSpeech>(clock, cues, sound.muted); });
    tape.TapeInit();

    NoWaitPump pump;
    KeptMessages messages;
    SystemClock today;
    const FarePorts ports = RenderStart::FramePorts(frame, sound, tape, messages, pump, today);
    FareController controller(frame.Settings(), ports);
    controller.SetDataFolderOverride(dataFolder);

    // The route is set at section 1 on the keypad, silently: the recording
    // starts with the ride.
    frame.Panel().SetLateNight(false);
    // Muting also stops the key sounds from taking time on the clock, which would push the ride's
    // start later.
    sound.muted = true;
    controller.CommandButton1Click(10); // 系統
    // Going through a number drops leading zeros: route 012 is keyed as 1, 2. The route key must
    // come first and the section after the digits.
    for (const QChar digit : QString::number(routeNumber.toInt()))
        controller.CommandButton1Click(digit.digitValue());
    controller.CommandButton1Click(11); // 区間
    controller.CommandButton1Click(1);
    controller.Command1Click(1);
    sound.muted = false;
    // A route the controller refused shows only as a kept message, so it is checked before any
    // picture is taken.
    if (!messages.first.isEmpty()) {
        result.error = messages.first;
        return result;
    }

    Framer framer(frame.Board(), clock, frames);
    StepperForRide stepper(controller, framer);
    TapeForRide rideTape(tape, sound.muted, FileLookup::WithSeparator(dataFolder), routeNumber);
    ViewForRide view(frame.Panel());
    Ride ride(clock, stepper, rideTape, view);
    ride.SetSpeed(request.speed);
    // Gives a picture at the very start even if the ride leaves the board as it is. If starting
    // the ride changes the board at the same moment, that picture replaces this one.
    framer.Grab();
    if (!ride.Start(schedule, request.from)) {
        result.error = QStringLiteral("the ride cannot start");
        return result;
    }
    // Carries the ride through on the virtual clock; the frames and cues gather meanwhile.
    clock.Run();
    if (!framer.error.isEmpty() || !messages.first.isEmpty()) {
        result.error = framer.error.isEmpty() ? messages.first : framer.error;
        return result;
    }
    result.frames = framer.frames;

    // The last picture stays two seconds, or as long as a sound goes on.
    Voice voice;
    // The module is loaded only when speech is asked for. Without it the ride and its other sounds
    // are still written, and a note says what is absent.
    const bool spoken = request.speech && voice.Load();
    if (request.speech && !spoken)
        result.notes << QStringLiteral("no voice installed: the announcements are not in the WAV");
    // A ride that ends at 90.25 s asks for 92.25 s, which WriteWav rounds up to 93 s.
    const Ns end = clock.Elapsed() + std::chrono::seconds(2);
    const MixResult mixed
        = WriteWav(frames.filePath(kSoundFile), cues, FrameAt(end), sounds, spoken ? &voice : nullptr);
    if (!mixed.error.isEmpty()) {
        result.error = mixed.error;
        return result;
    }
    result.sounds = mixed.sounds;
    // Taken from the WAV and not from the clock, so that the pictures last as long as the sound.
    result.seconds = double(mixed.frames) / kRate;

    QByteArray list;
    QByteArray concat("ffconcat version 1.0\n");
    for (size_t i = 0; i < result.frames.size(); ++i) {
        const RideFrame& f = result.frames[i];
        // Each picture lasts until the next one, and the last until the WAV ends: pictures at 0
        // and 4.5 s with a 10 s WAV last 4.5 and 5.5 s.
        const double until = i + 1 < result.frames.size() ? result.frames[i + 1].seconds : result.seconds;
        list += QByteArray::number(f.seconds, 'f', 6) + ' ' + f.file.toUtf8() + '\n';
        concat += "file '" + f.file.toUtf8() + "'\nduration " + QByteArray::number(until - f.seconds, 'f', 6)
            + '\n';
    }
    // ffmpeg takes the last duration only from a file named after it.
    if (!result.frames.empty())
        concat += "file '" + result.frames.back().file.toUtf8() + "'\n";
    if (!WriteText(frames.filePath(kFramesList), list) || !WriteText(frames.filePath(kConcatList), concat))
        result.error = QStringLiteral("cannot write the frame lists in %1").arg(request.framesDir);
    return result;
}

} // namespace RideRender
