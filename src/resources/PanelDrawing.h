#pragma once
// Draws the built-in board panel picture (1017 x 304) and the application
// icon (64 x 64).
#include <QImage>

QImage DrawPanel();
QImage DrawIcon(int size = 64); // drawn at any size, for the installed icons
