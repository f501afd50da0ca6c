// libFuzzer target for the panel picture reader: any bytes give a picture or
// one of the error numbers the backlight buttons explain, never a crash.
#include "FuzzFeatures.h"
#include "FuzzFile.h"
#include "frame/PanelPicture.h"

#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The readers' complaints about broken files would bury the fuzzer's account.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const IoResult<QImage> r = PanelPicture::Load(FuzzFile(data, size));
    FuzzFeatures::Note(0, std::uint64_t(r ? 0 : r.error().code));
    if (r) {
        const QImage& image = r.value();
        FuzzFeatures::Note(1, std::uint64_t(image.width()));
        FuzzFeatures::Note(2, std::uint64_t(image.height()));
        FuzzFeatures::Note(3, std::uint64_t(image.format()));
        FuzzFeatures::Note(4, std::uint64_t(image.colorCount()));
        if (image.isNull())
            __builtin_trap(); // success without a picture
        return 0;
    }
    switch (r.error().code) {
    case PanelPicture::kFileNotFound:
    case PanelPicture::kDeviceError:
    case PanelPicture::kBadPicture:
    case PanelPicture::kUnknown:
        break;
    default:
        __builtin_trap(); // a number the message has no text for
    }
    if (r.error().message.isEmpty())
        __builtin_trap(); // a refusal always says why
    return 0;
}
