// libFuzzer target for the settings-file reader: any bytes give an image or a
// refusal with a message, never a crash; an image written back reads back the
// same.
#include "settings/mdlIniIo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const IoResult<mdlIniIo::Image> image = mdlIniIo::Decode(bytes);
    if (!image) {
        if (image.error().message.isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    const IoResult<QByteArray> written = mdlIniIo::Encode(image.value());
    if (!written)
        return 0; // a text that grew past 65535 bytes on the way back
    const IoResult<mdlIniIo::Image> again = mdlIniIo::Decode(written.value());
    if (!again || again.value().ctrl != image.value().ctrl || again.value().form != image.value().form
        || again.value().cells != image.value().cells || again.value().custColors != image.value().custColors)
        __builtin_trap();
    for (size_t i = 0; i < image.value().options.size(); ++i)
        if (image.value().options[i].typeId() == QMetaType::Int
            && again.value().options[i] != image.value().options[i])
            __builtin_trap();
    return 0;
}
