#include "frame/BoardSurface.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <system_error>

namespace {

const QColor kBoardGrey(192, 192, 192);

// A part of an opaque picture (32 bits a pixel) copied row by row into the
// window's picture, wholly inside both.
void CopyRows(const QImage& from, const QRect& part, QImage& to, QPoint at)
{
    const auto bytes = static_cast<size_t>(part.width()) * 4;
    const qsizetype line = to.bytesPerLine();
    uchar* row = to.bits() + at.y() * line + static_cast<qsizetype>(at.x()) * 4;
    for (int y = part.top(); y <= part.bottom(); ++y, row += line)
        std::memcpy(row, from.constScanLine(y) + static_cast<qsizetype>(part.left()) * 4, bytes);
}

int Scaled(int v, double zoom)
{
    return int(std::lround(v * zoom));
}

} // namespace

BoardSurface::BoardSurface(bool directCopy)
    : directCopy_(directCopy)
{
}

BoardSurface::~BoardSurface() = default;

QRect BoardSurface::Zoomed(const QRect& r, double zoom)
{
    if (zoom == 1.0)
        return r;
    return QRect(Scaled(r.x(), zoom), Scaled(r.y(), zoom), Scaled(r.width(), zoom), Scaled(r.height(), zoom));
}

QImage BoardSurface::PictureAt(const QImage& picture, double zoom)
{
    if (zoom == 1.0 || picture.isNull())
        return picture;
    if (scaledZoom_ != zoom || scaledFrom_.cacheKey() != picture.cacheKey()) {
        scaledFrom_ = picture;
        scaledZoom_ = zoom;
        scaled_ = picture.scaled(Scaled(picture.width(), zoom), Scaled(picture.height(), zoom),
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return scaled_;
}

void BoardSurface::DrawLabels(QPainter& p, const std::vector<LabelLook>& labels, const QRegion& region)
{
    // Each label in its font, colour and alignment, on its place, never over
    // a cell; the labels are those reaching the region.
    for (const LabelLook& label : labels) {
        p.save();
        p.setClipRegion(label.shape & region);
        p.translate(label.place.topLeft());
        p.setFont(label.font);
        p.setPen(label.colour);
        p.drawText(label.contents, label.flags, label.text);
        p.restore();
    }
}

void BoardSurface::DrawPicture(QPainter& p, const QImage& picture, const QRect& r)
{
    p.setClipRect(r);
    if (picture.isNull() || picture.hasAlphaChannel() || !picture.rect().contains(r))
        p.fillRect(r, kBoardGrey); // grey where the picture leaves it showing
    if (!picture.isNull())
        p.drawImage(r.topLeft(), picture, r); // unscaled: larger pictures are cut off
}

QImage BoardSurface::Draw(const SurfaceLook& look)
{
    QImage surface(look.size, QImage::Format_RGB32);
    if (surface.isNull())
        return surface;
    QPainter p(&surface);
    // In bands of rows: a part of a picture this small is converted on this
    // thread alone, where a larger one starts the toolkit's pool threads,
    // which then stay a while with their memory.
    constexpr int kBandRows = 32;
    for (int y = 0; y < surface.height(); y += kBandRows)
        DrawPicture(p, look.picture, QRect(0, y, surface.width(), kBandRows) & surface.rect());
    p.setClipping(false);
    DrawLabels(p, look.labels, QRegion(surface.rect()));
    return surface;
}

void BoardSurface::Draw(QPainter& p, const SurfaceLook& look, const QRegion& region)
{
    // One rectangle at a time: under a rectangle clip the painter copies
    // or blends the picture straight, where a clip of many rectangles
    // sends every row through its span blending and its thread pool.
    for (const QRect& r : region)
        DrawPicture(p, look.picture, r);
    p.setClipping(false);
    DrawLabels(p, look.labels, region);
}

bool BoardSurface::Prepare(const SurfaceLook& look)
{
    if (ahead_.valid())
        return false;
    aheadLook_ = look;
    try {
        ahead_ = std::async(std::launch::async, [look] { return Draw(look); });
    } catch (const std::system_error&) { // no thread to be had: the paint draws it all
        aheadLook_ = SurfaceLook();
        return false;
    }
    return true;
}

BoardSurface::Target BoardSurface::Begin(
    QWidget& board, const QPainter& p, const QRegion& region, const QRegion& cells) const
{
    // Only the window's own picture at its own scale, the board at a whole
    // pixel in it, with every cell inside the region: then no pixel outside
    // the region changes.
    if (!directCopy_)
        return {};
    QBackingStore* store = board.backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || p.paintEngine()->paintDevice() != device)
        return {};
    auto* image = static_cast<QImage*>(device);
    const QImage::Format f = image->format();
    const QTransform& m = p.deviceTransform();
    const QPoint offset(int(m.dx()), int(m.dy()));
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied)
        || image->devicePixelRatio() != 1.0 || m.type() > QTransform::TxTranslate || m.dx() != offset.x()
        || m.dy() != offset.y() || !image->rect().contains(board.rect().translated(offset))
        || !(cells - region).isEmpty())
        return {};
    return Target { image, offset };
}

void BoardSurface::PaintSurface(QPainter& p, const Target& t, const QRegion& region,
    const std::function<SurfaceLook(const QRegion&)>& look)
{
    if (region.isEmpty())
        return;
    // The first paint takes the surface drawn meanwhile if the board still
    // looks so; then it is let go: later paints are few and small, and look
    // only at the labels in their region.
    const QImage drawn = ahead_.valid() ? ahead_.get() : QImage();
    if (!drawn.isNull() && look(QRegion(drawn.rect())) == aheadLook_) {
        for (const QRect& r : region)
            if (t.image && t.image->rect().contains(r.translated(t.offset)) && drawn.rect().contains(r))
                CopyRows(drawn, r, *t.image, r.topLeft() + t.offset);
            else
                p.drawImage(r.topLeft(), drawn, r);
    } else {
        Draw(p, look(region), region);
    }
    aheadLook_ = SurfaceLook();
}

void BoardSurface::PaintCell(
    QPainter& p, const Target& t, const QRect& place, const QImage& picture, QColor back)
{
    if (picture.size() != place.size()) { // a grown cell shows its background until redrawn
        p.fillRect(place, back);
        p.setClipRect(place);
        p.drawImage(place.topLeft(), picture);
        p.setClipping(false);
    } else if (t.image && picture.format() == QImage::Format_RGB32
        && t.image->rect().contains(place.translated(t.offset))) {
        CopyRows(picture, picture.rect(), *t.image, place.topLeft() + t.offset);
    } else {
        p.drawImage(place.topLeft(), picture);
    }
}
