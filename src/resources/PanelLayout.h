#pragma once
// Where the board puts its fare cells and ticket-number labels, in pixels
// of the built-in panel picture (window twips / 15, rounded).
#include <QRect>

namespace PanelLayout {

constexpr int Width = 1017;
constexpr int Height = 304;
constexpr int Rows = 7;
constexpr int Columns = 18;

constexpr int TwipsPerPixel = 15;
constexpr int ToPixels(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

constexpr int CellTopTwips[Rows] = { 570, 1140, 1695, 2250, 2820, 3360, 3930 };
constexpr int LabelTopTwips[Rows] = { 345, 900, 1470, 2010, 2580, 3135, 3690 };
// Row 0 is placed a few twips differently; at 15 twips a pixel both round alike.
constexpr int CellLeftTwipsRow0[Columns] = { 285, 1125, 1917, 2745, 3549, 4365, 5181, 6000, 6813, 7629, 8445,
    9261, 10077, 10893, 11709, 12525, 13341, 14160 };
constexpr int CellLeftTwips[Columns] = { 285, 1125, 1920, 2745, 3555, 4365, 5175, 6000, 6810, 7635, 8445,
    9255, 10080, 10890, 11715, 12525, 13335, 14160 };
constexpr int Column0LabelLeftTwips = 315;
constexpr int CellWidthTwips = 780;
constexpr int CellHeightTwips = 300;
constexpr int LabelHeightTwips = 240;

// Ticket number k = 1 … 126.
inline QRect CellRect(int k)
{
    const int r = (k - 1) / Columns;
    const int c = (k - 1) % Columns;
    const int left = r == 0 ? CellLeftTwipsRow0[c] : CellLeftTwips[c];
    return QRect(
        ToPixels(left), ToPixels(CellTopTwips[r]), ToPixels(CellWidthTwips), ToPixels(CellHeightTwips));
}

inline QRect LabelRect(int k)
{
    const int r = (k - 1) / Columns;
    const int c = (k - 1) % Columns;
    const int left = c == 0 ? Column0LabelLeftTwips : (r == 0 ? CellLeftTwipsRow0[c] : CellLeftTwips[c]);
    return QRect(
        ToPixels(left), ToPixels(LabelTopTwips[r]), ToPixels(CellWidthTwips), ToPixels(LabelHeightTwips));
}

} // namespace PanelLayout
