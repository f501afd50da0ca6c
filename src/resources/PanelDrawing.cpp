// The built-in board panel: a pale grey housing around a dark face with one
// black ticket-number strip and one grey digit strip per fare cell.
#include "resources/PanelDrawing.h"

#include "resources/PanelLayout.h"

#include <QPainter>

namespace {

const QColor Housing(206, 208, 210);
const QColor HousingLight(238, 239, 240);
const QColor HousingShade(150, 152, 155);
const QColor HousingDark(110, 112, 115);
const QColor Face(34, 35, 38);
const QColor FaceRim(12, 12, 14);
const QColor UnitRim(70, 72, 76);
const QColor LabelStrip(0, 0, 0);
// As the digit cell's defaults, so a cell and the strip beneath it look the
// same: grey 128 ground, unlit segments grey 150.
const QColor DigitStrip(128, 128, 128);
const QColor UnlitSegment(150, 150, 150);
const QColor ScrewHead(176, 178, 181);
const QColor ScrewSlot(96, 98, 101);

// One unlit seven-segment "8" in a box of w × h pixels at (x, y): 2-pixel
// bars with open corners, as the segments of a real display are separate.
void DrawEight(QPainter& p, int x, int y, int w, int h)
{
    const int t = 2;
    const int l = x + 3, r = x + w - 3; // figure spans [l, r)
    const int top = y + 2, bottom = y + h - 2; // and [top, bottom)
    const int mid = (top + bottom - t) / 2;
    for (int yy : { top, mid, bottom - t })
        p.fillRect(l + 1, yy, r - l - 2, t, UnlitSegment);
    for (int xx : { l, r - t }) {
        p.fillRect(xx, top + 1, t, mid - top - 1, UnlitSegment);
        p.fillRect(xx, mid + t, t, bottom - mid - 2 * t, UnlitSegment);
    }
}

void DrawScrew(QPainter& p, QPoint c)
{
    p.setPen(HousingDark);
    p.setBrush(ScrewHead);
    p.drawEllipse(c, 3, 3);
    p.setPen(ScrewSlot);
    p.drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
}

} // namespace

QImage DrawPanel()
{
    using namespace PanelLayout;
    QImage img(Width, Height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false); // few exact colours for the palette

    // Housing: pale grey with a raised bevel.
    p.fillRect(img.rect(), Housing);
    p.setPen(HousingLight);
    p.drawLine(0, 0, Width - 1, 0);
    p.drawLine(0, 0, 0, Height - 1);
    p.drawLine(1, 1, Width - 2, 1);
    p.drawLine(1, 1, 1, Height - 2);
    p.setPen(HousingDark);
    p.drawLine(0, Height - 1, Width - 1, Height - 1);
    p.drawLine(Width - 1, 0, Width - 1, Height - 1);
    p.setPen(HousingShade);
    p.drawLine(1, Height - 2, Width - 2, Height - 2);
    p.drawLine(Width - 2, 1, Width - 2, Height - 2);

    // Dark face behind the grid, sunk into the housing.
    QRect grid;
    for (int k = 1; k <= Rows * Columns; ++k)
        grid |= CellRect(k) | LabelRect(k);
    const QRect face = grid.adjusted(-7, -5, 7, 6);
    p.fillRect(face, Face);
    p.setPen(HousingShade);
    p.drawLine(face.left() - 1, face.top() - 1, face.right() + 1, face.top() - 1);
    p.drawLine(face.left() - 1, face.top() - 1, face.left() - 1, face.bottom() + 1);
    p.setPen(HousingLight);
    p.drawLine(face.left() - 1, face.bottom() + 1, face.right() + 1, face.bottom() + 1);
    p.drawLine(face.right() + 1, face.top() - 1, face.right() + 1, face.bottom() + 1);
    p.setPen(FaceRim);
    p.setBrush(Qt::NoBrush);
    p.drawRect(face.adjusted(0, 0, -1, -1));

    // One unit per ticket number: a rim, the black label strip, the grey digit strip.
    for (int k = 1; k <= Rows * Columns; ++k) {
        const QRect unit = (CellRect(k) | LabelRect(k)).adjusted(-1, -1, 0, 0);
        p.setPen(UnitRim);
        p.setBrush(Qt::NoBrush);
        p.drawRect(unit);
    }
    for (int k = 1; k <= Rows * Columns; ++k) {
        const QRect label = LabelRect(k);
        const QRect cell = CellRect(k);
        p.fillRect(label, LabelStrip);
        p.fillRect(cell, DigitStrip);
        const int w = cell.width() / 4;
        for (int i = 0; i < 4; ++i)
            DrawEight(p, cell.left() + i * w, cell.top(), w, cell.height());
    }

    for (QPoint c :
        { QPoint(8, 8), QPoint(Width - 9, 8), QPoint(8, Height - 9), QPoint(Width - 9, Height - 9) })
        DrawScrew(p, c);
    return img;
}

QImage DrawIcon(int size)
{
    // A small board: housing, dark face, two rows of three cells, the top
    // row lit in the cells' lit colour under black ticket-number strips.
    // Drawn on a grid of 64 and scaled to the size asked for.
    constexpr int S = 64;
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(static_cast<double>(size) / S, static_cast<double>(size) / S);
    p.setPen(QPen(HousingDark, 1));
    p.setBrush(Housing);
    p.drawRoundedRect(QRectF(2.5, 10.5, 59, 43), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(Face);
    p.drawRect(QRectF(6, 14, 52, 36));
    const QColor lit(248, 210, 114);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QRectF unit(8 + c * 16.5, 16 + r * 16.5, 15, 15);
            p.fillRect(QRectF(unit.left(), unit.top(), unit.width(), 5), LabelStrip);
            const QRectF cell(unit.left(), unit.top() + 5, unit.width(), 9);
            p.fillRect(cell, DigitStrip);
            p.fillRect(cell.adjusted(2, 2, -2, -2), r == 0 ? lit : UnlitSegment);
        }
    }
    return img;
}
