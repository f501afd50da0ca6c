#pragma once
// Start-up of the whole program; returns the exit code.
int RunApplication(int argc, char** argv);

// On a Wayland session, with no platform chosen, picks XWayland (xcb): a
// Wayland client cannot place its own windows. Call before QApplication.
void PreferXcbOnWayland();

// False, with the reason, when the program would open an X display and none
// is named.
class QString;
bool DisplaySet(QString* why);
