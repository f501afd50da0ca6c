/*
 * One read serves two receivers: the window gets the whole shared names object, the tape a
 * headsign and one English name per stop. Both are set on the failure path as well, so the names
 * of an earlier route do not linger.
 */
#include "frame/RouteNamesLoader.h"

#include "frame/StopNameWindow.h"
#include "routes/core/NamesFile.h"
#include "sound/mdlM_Tape.h"

#include <QFileInfo>

#include <cstdio>

RouteNamesLoader::RouteNamesLoader(StopNameWindow& window, mdlM_Tape& tape)
    : window_(window)
    , tape_(tape)
{
}

void RouteNamesLoader::NamesLoad(const QString& fareFolder, const QString& routeText)
{
    IoResult<RouteNames> read = NamesFile::Read(NamesFile::NamesPath(fareFolder, routeText));
    if (!read) {
        // A route without a names file stays silent; other errors are printed. Either way both
        // receivers are cleared below.
        if (read.error().code != static_cast<int>(NamesError::NotFound))
            std::fprintf(
                stderr, "N47: %s; the stops are shown in Japanese only\n", qPrintable(read.error().message));
        window_.SetRouteNames(nullptr);
        tape_.SetEnglishNames(QString(), QStringList());
        return;
    }
    auto names = std::make_shared<const RouteNames>(read.take());
    // With no stops the list stays empty, and value(-1) on it yields an empty string.
    QStringList english;
    for (size_t i = 0; i < names->stops.size(); ++i)
        english << names->StopName(static_cast<int>(i), QStringLiteral("en"));
    // As the Japanese greeting: a trip without a headsign is bound for its last stop.
    const QString headsign = names->headsign.value(0).isEmpty() ? english.value(english.size() - 1)
                                                                : names->Headsign(QStringLiteral("en"));
    tape_.SetEnglishNames(headsign, english);
    window_.SetRouteNames(std::move(names));
}
