#include "frame/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

FontConfigWarmUp::FontConfigWarmUp()
    : thread_([] { FcInit(); }) // loads the configuration once, safely against other threads
{
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    Wait();
}

void FontConfigWarmUp::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

FontListWarmUp::FontListWarmUp()
    : thread_([] { (void)QFontDatabase::families(); })
{
}

FontListWarmUp::~FontListWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}
