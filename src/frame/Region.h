#pragma once
#include <QRegion>

// Rounded-rectangle region from (left, top) to (right, bottom), right and
// bottom excluded, with corners cut along an ellipse of ew x eh pixels.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ew, int eh);
