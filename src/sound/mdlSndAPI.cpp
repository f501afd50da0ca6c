/*
 * Plays a sound file on a named slot by sending close, open and play commands to a sound device
 * under the slot's alias. The last letters of the path pick the device type, and a new sound first
 * closes the one before it on the same slot. The commands go through a single device pointer, set
 * either to a lazily started device this object owns or to one the caller supplies and keeps
 * alive.
 */
#include "sound/mdlSndAPI.h"

#include "sound/SoundDevice.h"
#include "sound/SoundModule.h"

#include <QFileInfo>
#include <optional>

namespace {

// Spaces only, as the ending check has always trimmed.
QString TrimSpaces(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Only the last three characters count; no dot is looked for.
std::optional<SoundDeviceType> TypeByEnding(const QString& path)
{
    // Upper-casing makes "a.wav" and "A.WAV" alike. Trimming comes after the cut, so "a.wav "
    // leaves "AV" and has no type.
    const QString ending = TrimSpaces(path.right(3).toUpper());
    if (ending == QLatin1String("WAV"))
        return SoundDeviceType::WaveAudio;
    if (ending == QLatin1String("MP3"))
        return SoundDeviceType::MpegVideo;
    if (ending == QLatin1String("MID"))
        return SoundDeviceType::Sequencer;
    return std::nullopt;
}

} // namespace

mdlSndAPI::mdlSndAPI(const QString& aliasBase)
    : lazy_(std::make_unique<LazySoundDevice>())
    , device_(lazy_.get())
    , aliasBase_(aliasBase)
{
}

mdlSndAPI::mdlSndAPI(const QString& aliasBase, ISoundDevice& device)
    : device_(&device)
    , aliasBase_(aliasBase)
{
}

// Defined here because the header only forward-declares LazySoundDevice, and the unique pointer
// needs the full type to delete it.
mdlSndAPI::~mdlSndAPI() = default;

QString mdlSndAPI::Alias(const QString& slot) const
{
    return aliasBase_ + slot;
}

void mdlSndAPI::SndPlay(const QString& path, const QString& slot, bool synchronous)
{
    // A missing file sends nothing: the slot's previous sound goes on.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString alias = Alias(slot);
    // Closing precedes the type check, so an existing file with an unknown ending still silences
    // the slot.
    device_->Close(alias);
    const auto type = TypeByEnding(path);
    if (!type)
        return;
    if (!device_->Open(path, *type, alias))
        return;
    if (synchronous) {
        device_->PlayFromStart(alias, true);
    } else {
        device_->Stop(alias);
        device_->PlayFromStart(alias, false);
    }
}

void mdlSndAPI::SndCloseAll()
{
    for (const char* slot : { "S1", "S2", "S3", "S4" })
        device_->Close(Alias(QLatin1String(slot)));
}
