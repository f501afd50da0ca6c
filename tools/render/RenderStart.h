#pragma once
// How the renderer starts the program's windows for a route file, the same
// for a picture and for a recorded ride.
#include "fare/FareController.h"
#include "frame/StartOptions.h"
#include "platform/IoResult.h"

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

class AppFrame;

namespace RenderStart {

// A route file named by a route number ("12.hy3", any case of the suffix).
bool IsNumbered(const QFileInfo& route);

struct Start {
    StartOptions options; // the settings file and the fare folder
    QString routeNumber; // the number the route is set by
};

// The settings file checked and named (or, empty, the defaults from a file
// in `scratch` that is not there) and the route's folder; a file that is not
// named by a route number is copied into `scratch` as route 0. The error's
// message says what was refused.
IoResult<Start> Prepare(const QFileInfo& route, const QString& settingsFile, const QTemporaryDir& scratch);

// The ports of a controller that drives the frame's board, panel and ticket
// preview, with the renderer's own sound, announcements, messages, pump and clock.
FarePorts FramePorts(AppFrame& frame, ISoundPlayer& sound, IAnnouncements& tape, IMessages& messages,
    IUiPump& pump, IClock& clock);

} // namespace RenderStart
