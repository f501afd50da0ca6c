#include "frame/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

std::jthread LoadFontConfigurationAhead()
{
    return std::jthread([] { FcInit(); }); // loads the configuration once, safely against other threads
}

std::jthread BuildFontListAhead()
{
    return std::jthread([] { (void)QFontDatabase::families(); });
}
