#pragma once
// Draws the built-in board panel picture (1017 x 304).
#include <QImage>

QImage DrawPanel();
