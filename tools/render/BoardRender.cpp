#include "BoardRender.h"

#include "RenderStart.h"

#include "fare/DataIo.h"
#include "fare/FareController.h"
#include "fare/Ports.h"
#include "fare/StandardPorts.h"
#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/frmCtl.h"
#include "settings/widgets/frmOption.h"
#include "ticket/model/mdlSeiriken.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// The lamp test needs no waiting on a picture: only the end state counts.
class NoWaitPump : public IUiPump {
public:
    void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
    void WaitWithoutInput(int) override { QCoreApplication::processEvents(); }
};

class NoSound : public ISoundPlayer {
public:
    void SndPlay(const QString&, const QString&, bool) override { }
    void SndCloseAll() override { }
};

// Failures the program would show in a message box, kept for the caller.
class KeptMessages : public IMessages {
public:
    void ShowFailure(const QString& text) override
    {
        // Only the first text is kept, so a follow-on failure cannot hide the one that started it.
        // Empty means no failure to the caller.
        if (first.isEmpty())
            first = text;
    }
    QString first;
};

} // namespace

namespace BoardRender {

static IoResult<QImage> Refused(const QString& why)
{
    return IoResult<QImage>::Fail(kRefused, why);
}

IoResult<QImage> Render(const RenderRequest& request)
{
    const QFileInfo route(request.routeFile);
    if (!route.isFile()) {
        return Refused(QStringLiteral("%1: no such fare file").arg(request.routeFile));
    }
    FareFileInfo info;
    const FareReadResult read = DataIo::ReadFarePath(route.absoluteFilePath(), request.section, &info);
    if (!read.ok()) {
        return Refused(QStringLiteral("%1: %2").arg(request.routeFile, read.error().message));
    }
    const int count = static_cast<int>(read.value().size());
    const int stop = request.stop == 0 ? request.section : request.stop;
    if (stop < request.section || stop > count) {
        return Refused(QStringLiteral("the stop must be from the section (%1) to the last stop (%2)")
                           .arg(request.section)
                           .arg(count));
    }

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return Refused(QStringLiteral("cannot make a temporary folder"));
    }
    const IoResult<RenderStart::Start> start = RenderStart::Prepare(route, request.settingsFile, scratch);
    if (!start)
        return Refused(start.error().message);
    const StartOptions& options = start.value().options;
    const QString& folder = options.fareFolder;
    const QString& number = start.value().routeNumber;

    AppFrame frame(options);
    frame.StartUp();
    // Nothing is on a screen: the windows not drawn into the picture are
    // hidden before their first paint (the picture's own is grabbed, which
    // paints it once whether shown or not).
    if (request.window != RenderWindow::Panel)
        frame.Panel().hide();
    frame.Board().hide();

    NoWaitPump pump;
    NoSound sound;
    NoAnnouncements tape;
    KeptMessages messages;
    SystemClock clock;
    const FarePorts ports = RenderStart::FramePorts(frame, sound, tape, messages, pump, clock);
    FareController controller(frame.Settings(), ports);
    controller.SetDataFolderOverride(folder);

    frame.Panel().SetLateNight(request.lateNight);
    controller.CommandButton1Click(10); // 系統
    for (const QChar digit : QString::number(number.toInt()))
        controller.CommandButton1Click(digit.digitValue());
    controller.CommandButton1Click(11); // 区間
    for (const QChar digit : QString::number(request.section))
        controller.CommandButton1Click(digit.digitValue());
    controller.Command1Click(1);
    for (int n = request.section; n < stop && messages.first.isEmpty(); ++n)
        controller.Command2Click(1);
    QCoreApplication::processEvents();
    if (!messages.first.isEmpty()) {
        return Refused(messages.first);
    }
    QImage image;
    switch (request.window) {
    case RenderWindow::Board:
        image = frame.Board().grab().toImage();
        break;
    case RenderWindow::Panel:
        // The keypad in front, as the route was typed there; its display
        // follows the program's own controller, and this one typed the digits.
        if (frame.Panel().FrontFrame() != 1)
            frame.Panel().Frame1DblClick(frame.Panel().FrontFrame());
        frame.Panel().ShowKeypadDisplays(controller.RouteDisplay(), controller.SectionDisplay());
        image = frame.Panel().grab().toImage();
        break;
    case RenderWindow::Options:
        image = frame.OptionDialog()->grab().toImage();
        break;
    }
    return IoResult<QImage>::Ok(image);
}

} // namespace BoardRender
