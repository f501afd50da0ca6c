#include "frame/Application.h"

#include "frame/AppFrame.h"
#include "frame/Fonts.h"
#include "frame/Form1.h"

#include <QApplication>
#include <QStyleFactory>

void PreferXcbOnWayland()
{
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

int RunApplication(int argc, char** argv)
{
    PreferXcbOnWayland();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("N47"));
    // The program ends only through the panel's close confirmation.
    QApplication::setQuitOnLastWindowClosed(false);
    // Control colours are set through palettes, which this style honours everywhere.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    InstallFontSubstitutes();

    AppFrame frame;
    QApplication::setWindowIcon(frame.Board().windowIcon());
    frame.StartUp();
    return QApplication::exec();
}
