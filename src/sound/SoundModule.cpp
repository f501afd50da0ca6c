/*
 * Loads the mixer from its shared library when a sound is first opened and passes calls on to it.
 * The three Open methods go through Load, which makes one attempt; Close and Stop, like
 * PlayFromStart, never trigger loading, since without a device there is nothing for them to act
 * on.
 */
#include "sound/SoundModule.h"

#include "platform/ModuleFile.h"

#include <QLibrary>

namespace {

ISoundDevice* LoadDevice(QString& error)
{
    // A QLibrary going out of scope does not unload its library, so the returned device's code
    // stays mapped.
    QLibrary library(ModuleFile(QStringLiteral("libn47_sound_engine.so")));
    if (!library.load()) {
        error = library.errorString();
        return nullptr;
    }
    auto create = reinterpret_cast<N47CreateSoundDeviceFn*>(library.resolve("N47CreateSoundDevice"));
    if (!create)
        error = library.errorString();
    return create ? create() : nullptr; // the module stays loaded for the rest of the run
}

} // namespace

LazySoundDevice::LazySoundDevice() = default;
LazySoundDevice::~LazySoundDevice() = default;

void LazySoundDevice::Close(const QString& alias)
{
    if (device_)
        device_->Close(alias);
}

bool LazySoundDevice::Load()
{
    // Set before the attempt, so a failed load is not repeated at every sound; loadError_ then
    // keeps the reason for DeviceError.
    if (!tried_) {
        tried_ = true;
        device_.reset(LoadDevice(loadError_));
    }
    return device_ != nullptr;
}

bool LazySoundDevice::Open(const QString& path, SoundDeviceType type, const QString& alias)
{
    return Load() && device_->Open(path, type, alias);
}

bool LazySoundDevice::OpenSource(const QString& alias, std::unique_ptr<ISoundSource> source)
{
    return Load() && device_->OpenSource(alias, std::move(source));
}

bool LazySoundDevice::OpenStream(const QString& alias, std::shared_ptr<ISampleStream> stream)
{
    return Load() && device_->OpenStream(alias, std::move(stream));
}

QString LazySoundDevice::DeviceError() const
{
    return device_ ? device_->DeviceError() : loadError_;
}

void LazySoundDevice::Stop(const QString& alias)
{
    if (device_)
        device_->Stop(alias);
}

void LazySoundDevice::PlayFromStart(const QString& alias, bool wait)
{
    if (device_)
        device_->PlayFromStart(alias, wait);
}
