/*
 * Prepares what a render needs before and after the program's windows are built. Prepare turns the
 * route and settings files into start options and a route number, from which the caller builds the
 * frame; FramePorts then connects that frame to a fare controller. The options may point into the
 * scratch folder, so it must outlive the frame.
 */
#include "RenderStart.h"

#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/frmCtl.h"
#include "settings/mdlIniIo.h"
#include "ticket/model/mdlSeiriken.h"

#include <QFile>
#include <QRegularExpression>

namespace RenderStart {

// True for names of one to five digits, such as 12.hy3 or 00012.HY3, but not 12a.hy3 or
// 123456.hy3.
bool IsNumbered(const QFileInfo& route)
{
    return QRegularExpression(QStringLiteral("^[0-9]{1,5}$")).match(route.completeBaseName()).hasMatch()
        && route.suffix().compare(QStringLiteral("hy3"), Qt::CaseInsensitive) == 0;
}

IoResult<Start> Prepare(const QFileInfo& route, const QString& settingsFile, const QTemporaryDir& scratch)
{
    const auto refused = [](const QString& why) { return IoResult<Start>::Fail(1, why); };
    Start start;
    if (!settingsFile.isEmpty()) {
        QFile in4(settingsFile);
        if (!in4.open(QIODevice::ReadOnly))
            return refused(QStringLiteral("%1: %2").arg(settingsFile, in4.errorString()));
        // Decoded only to report a bad file early; the result keeps just the path.
        const IoResult<mdlIniIo::Image> image = mdlIniIo::Decode(in4.readAll());
        if (!image)
            return refused(QStringLiteral("%1: %2").arg(settingsFile, mdlIniIo::LoadMessage(image.error())));
        start.options.settingsFile = QFileInfo(settingsFile).absoluteFilePath();
    } else {
        start.options.settingsFile
            = scratch.filePath(QStringLiteral("defaults.in4")); // not there: the defaults
    }
    start.options.fareFolder = route.absolutePath();
    start.routeNumber = route.completeBaseName();
    // Number and folder change together: city.hy3 becomes 0.hy3 in the scratch folder, with route
    // number 0. QFile::copy does not overwrite, so each call needs a fresh folder.
    if (!IsNumbered(route)) {
        start.routeNumber = QStringLiteral("0");
        start.options.fareFolder = scratch.path();
        if (!QFile::copy(route.absoluteFilePath(), scratch.filePath(QStringLiteral("0.hy3"))))
            return refused(QStringLiteral("cannot copy %1").arg(route.filePath()));
    }
    return IoResult<Start>::Ok(std::move(start));
}

FarePorts FramePorts(AppFrame& frame, ISoundPlayer& sound, IAnnouncements& tape, IMessages& messages,
    IUiPump& pump, IClock& clock)
{
    // The ports hold plain pointers, so the frame and the other arguments must outlive their use.
    FarePorts ports;
    ports.board = &frame.Board();
    ports.scroller = &frame.Board();
    ports.sound = &sound;
    ports.tape = &tape;
    ports.preview = &frame.Seiriken();
    ports.messages = &messages;
    ports.pump = &pump;
    ports.clock = &clock;
    ports.panel = &frame.Panel();
    return ports;
}

} // namespace RenderStart
