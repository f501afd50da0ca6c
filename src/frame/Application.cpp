#include "frame/Application.h"

#include "frame/AppFrame.h"
#include "frame/Fonts.h"
#include "frame/Form1.h"
#include "frame/StartOptions.h"
#include "platform/widgets/QtTexts.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

void PreferXcbOnWayland()
{
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

bool DisplayReachable(QString* why)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true; // offscreen, wayland ...: Qt reports its own trouble
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        *why = QStringLiteral("no display: DISPLAY is not set (N47 needs an X11 or XWayland session)");
        return false;
    }
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    if (!ok)
        *why = QStringLiteral("cannot open the display \"%1\"").arg(QString::fromLocal8Bit(display));
    return ok;
}

int RunApplication(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine command = ParseCommandLine(arguments);
    if (!command.start)
        return command.exitCode;

    PreferXcbOnWayland();
    QString why;
    if (!DisplayReachable(&why)) {
        std::fprintf(stderr, "N47: %s\n", why.toLocal8Bit().constData());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("N47"));
    QApplication::setApplicationVersion(QStringLiteral(N47_VERSION_TEXT));
    // The program ends only through the panel's close confirmation.
    QApplication::setQuitOnLastWindowClosed(false);
    // Control colours are set through palettes, which this style honours everywhere.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    InstallFontSubstitutes();
    InstallJapaneseQtTexts(app);

    AppFrame frame(*command.start);
    QApplication::setWindowIcon(frame.Board().windowIcon());
    frame.StartUp();
    return QApplication::exec();
}
