#pragma once
// Seven-segment glyphs of the three cell typefaces, drawn with QPainter.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

class M_DegitModel;

namespace DegitPaint {

// Segment bits: a top, b upper right, c lower right, d bottom, e lower left,
// f upper left, g middle, and the point.
enum Segment : quint8 { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64, Point = 128 };

// Segments lit by a character; a space lights none, "8" all seven.
quint8 Segments(QChar c);

// Typeface name of a style: 1 "M_DegitB", 2 "M_DegitC", else "M_DegitA".
QString FaceName(qint16 degitStyle);

QColor FromBgr(quint32 bgr);

// Clears the image to BackColor, draws Keta dark "8"s from the left and the
// text right-aligned over them in the lit colour (one advance per character).
// Glyphs are copied from masks made once per style, size and character.
void Draw(QImage& image, const M_DegitModel& model, const QString& text);
// The same picture drawn segment by segment with QPainter paths: the masks
// are made with it, and checks compare against it.
void DrawReference(QImage& image, const M_DegitModel& model, const QString& text);
// The picture at `zoom` times the usual size (the image that large): the
// segments laid out at that size, not a scaled picture.
void DrawZoomed(QImage& image, const M_DegitModel& model, const QString& text, double zoom);

// Centre pixel of one segment of the dark "8" at position `pos`, for checks.
QPoint SegmentCentre(qint16 degitStyle, qint16 degitSize, int pos, Segment segment);

} // namespace DegitPaint
