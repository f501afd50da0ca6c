#include "frame/Application.h"

#include "frame/AppFrame.h"
#include "frame/Fonts.h"
#include "frame/Form1.h"
#include "frame/StartOptions.h"
#include "frame/StylePictures.h"
#include "platform/Typefaces.h"
#include "platform/widgets/QtTexts.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>

void PreferXcbOnWayland()
{
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

bool DisplaySet(QString* why)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true; // offscreen, wayland ...: Qt reports its own trouble
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        *why = QStringLiteral("no display: DISPLAY is not set (N47 needs an X11 or XWayland session)");
        return false;
    }
    return true;
}

namespace {

QtMessageHandler previousHandler = nullptr;

// While the application object connects to the display, Qt's own account of
// a failed connection (several lines, then an abort) becomes one clear line
// and a plain exit. A probe connection of our own is avoided on purpose: an X
// server with no other client resets when it closes, and the real connection
// would then fail.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool platformTalk = context.category
        && (qstrcmp(context.category, "qt.qpa.xcb") == 0 || qstrcmp(context.category, "qt.qpa.plugin") == 0);
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "N47: cannot open the display \"%s\"\n", qgetenv("DISPLAY").constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (platformTalk
        && (message.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive)
            || message.contains(QLatin1String("could not load the qt platform plugin"), Qt::CaseInsensitive)))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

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
    if (!DisplaySet(&why)) {
        std::fprintf(stderr, "N47: %s\n", why.toLocal8Bit().constData());
        return 1;
    }
    IdleAhead fontConfig = LoadFontConfigurationAhead();

    previousHandler = qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    QApplication::setApplicationName(QStringLiteral("N47"));
    QApplication::setApplicationVersion(QStringLiteral(N47_VERSION_TEXT));
    // The menu entry's name (org.n47.n47.desktop), so that docks tie the
    // windows to it; their WM_CLASS "N47" is its StartupWMClass too.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.n47.n47"));
    // The program ends only through the panel's close confirmation.
    QApplication::setQuitOnLastWindowClosed(false);
    // Control colours are set through palettes, which this style honours everywhere.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    StylePictures::Install();
    Typefaces::Install();
    InstallJapaneseQtTexts(app);
    // Usually done by now, or within a few milliseconds; on a machine too busy
    // to give the idle helper a turn, the toolkit loads the configuration itself.
    (void)fontConfig.DoneWithin(std::chrono::milliseconds(20));
    const std::jthread fontList = BuildFontListAhead();

    AppFrame frame(*command.start);
    QApplication::setWindowIcon(frame.Board().windowIcon());
    frame.StartUp();
    return QApplication::exec();
}
