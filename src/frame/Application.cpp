// Placeholder until the windows land.
#include "frame/Application.h"

#include <QApplication>

int RunApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
