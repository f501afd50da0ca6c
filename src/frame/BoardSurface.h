#pragma once
// How the board paints: the surface under its cells (the grey, the panel
// picture and the ticket-number labels), drawn ahead for the first paint, and
// the cells' pictures over it, at the board's zoom.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <future>
#include <vector>

class QPainter;
class QWidget;

// One ticket-number label as the board draws it: values only, so that it can
// be drawn on any thread. Places are on the zoomed board.
struct LabelLook {
    QRect place;
    QRegion shape; // the place less any cell it reaches into
    QRect contents; // in the label
    QFont font; // at the zoomed size
    int flags = 0;
    QColor colour;
    QString text;
    bool operator==(const LabelLook&) const = default;
};

// The board under its cells: the grey, the panel picture and the labels.
struct SurfaceLook {
    QSize size;
    QImage picture; // at the board's zoom
    std::vector<LabelLook> labels;
    bool operator==(const SurfaceLook& o) const
    {
        return size == o.size && picture.cacheKey() == o.picture.cacheKey() && labels == o.labels;
    }
};

class BoardSurface {
public:
    // directCopy: pictures are copied row by row straight into the window's
    // own picture where that is safe (the fast path), else drawn with the
    // painter. Both show the same pixels.
    explicit BoardSurface(bool directCopy = true);
    ~BoardSurface();
    void SetDirectCopy(bool on) { directCopy_ = on; }
    bool DirectCopy() const { return directCopy_; }

    // A rectangle of the board at the usual size, on the board at `zoom`:
    // corner and size each scaled and rounded, so that equal sizes stay equal.
    static QRect Zoomed(const QRect& r, double zoom);
    // The panel picture at `zoom`, scaled once per picture and zoom.
    QImage PictureAt(const QImage& picture, double zoom);

    // The surface drawn into a new picture (on any thread) ...
    static QImage Draw(const SurfaceLook& look);
    // ... or into a region of a painter's device.
    static void Draw(QPainter& p, const SurfaceLook& look, const QRegion& region);

    // Starts drawing the surface on another thread for the next paint. False,
    // and nothing done, when a drawing is already under way or no thread can
    // be had.
    bool Prepare(const SurfaceLook& look);
    bool Prepared() const { return ahead_.valid(); }

    // One paint of the board: the window's own picture when the fast path may
    // write into it (every cell lies inside the region), then the surface
    // outside the cells, then each cell.
    struct Target {
        QImage* image = nullptr;
        QPoint offset; // of the board in that picture
    };
    Target Begin(QWidget& board, const QPainter& p, const QRegion& region, const QRegion& cells) const;
    // The surface in `region` (no cell in it); `look` gives the labels
    // reaching into a region. The surface drawn ahead is taken when the board
    // still looks so, and let go either way.
    void PaintSurface(QPainter& p, const Target& t, const QRegion& region,
        const std::function<SurfaceLook(const QRegion&)>& look);
    // One cell's picture on its place; a picture of another size shows the
    // background where it does not reach.
    static void PaintCell(
        QPainter& p, const Target& t, const QRect& place, const QImage& picture, QColor back);

private:
    static void DrawPicture(QPainter& p, const QImage& picture, const QRect& r);
    static void DrawLabels(QPainter& p, const std::vector<LabelLook>& labels, const QRegion& region);

    bool directCopy_;
    SurfaceLook aheadLook_;
    std::future<QImage> ahead_;
    // The panel picture at the last zoom, and what it was scaled from.
    QImage scaledFrom_;
    double scaledZoom_ = 1.0;
    QImage scaled_;
};
