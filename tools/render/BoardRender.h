#pragma once
// Draws the board as the program shows it for one stop of a route: the
// program's own windows are built (on whatever platform the application
// runs, offscreen for the tool), the route is set on the keypad and stepped
// to the stop, and the board window is grabbed.
#include "platform/IoResult.h"

#include <QImage>
#include <QString>

// Which of the program's windows is drawn.
enum class RenderWindow {
    Board,
    Panel, // the operation panel, the route's digits in its keypad display
    Options, // the options dialog, at its first page
};

struct RenderRequest {
    QString routeFile; // a fare file (*.hy3)
    int section = 1; // the starting section, 1 .. stops - 1
    int stop = 0; // the stop shown, section .. stops; 0: the starting stop
    bool lateNight = false;
    QString settingsFile; // a settings file (*.in4) to start with, or empty for the defaults
    RenderWindow window = RenderWindow::Board;
};

namespace BoardRender {

// The error number of a refused request; its message says why nothing was drawn.
constexpr int kRefused = 1;

// The board's picture. Needs a QApplication. Never shows a message box and
// never writes a file.
IoResult<QImage> Render(const RenderRequest& request);

} // namespace BoardRender
