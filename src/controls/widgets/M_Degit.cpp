#include "controls/widgets/M_Degit.h"

#include "controls/core/DegitPaint.h"
#include "controls/core/M_DegitModel.h"
#include "platform/Typefaces.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace {

// Everything the picture depends on.
struct Look {
    QString text;
    quint32 base = 0, lit = 0, back = 0;
    qint16 keta = 0, size = 0, style = 0;
    QSize px;
    double zoom = 1.0; // px is the cell's size this many times
    bool operator==(const Look&) const = default;
};

// Cheap on purpose: a few characters and small numbers, looked up once a
// drawing (qHashMulti costs a step 0.04 M instructions more, 0.09 M when
// no drawing is found).
size_t qHash(const Look& k, size_t seed = 0)
{
    quint64 h = 1469598103934665603ull ^ seed; // FNV-1a
    const auto mix = [&h](quint64 v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (const QChar c : k.text)
        mix(c.unicode());
    mix(k.base);
    mix(k.lit);
    mix(k.back);
    mix(quint64(quint16(k.keta)) | quint64(quint16(k.size)) << 16 | quint64(quint16(k.style)) << 32);
    mix(quint64(quint32(k.px.width())) | quint64(quint32(k.px.height())) << 32);
    mix(quint64(k.zoom * 1000));
    return size_t(h ^ (h >> 29));
}

Look LookOf(const M_DegitModel& m, const QString& text, const QSize& px, double zoom)
{
    return { text, m.BaseForeColor(), m.DegitForeColor(), m.BackColor(), m.Keta(), m.DegitSize(),
        m.DegitStyle(), px, zoom };
}

// Drawn pictures by look, shared by every cell that shows the same: a board
// shows many equal fares, and a route has few different ones. Bounded in
// pixels; the oldest drawings go first, and one that no cell shows any more
// lends its pixels to the next drawing.
class Drawings {
public:
    QImage Get(const Look& look, const M_DegitModel& m)
    {
        if (const auto it = byLook_.constFind(look); it != byLook_.cend())
            return *it;
        QImage image;
        // A zoomed board keeps as many drawings as at the usual size.
        const auto bound = qsizetype(double(kBound) * std::max(1.0, look.zoom * look.zoom));
        while (bytes_ > bound && !order_.empty()) {
            QImage old = byLook_.take(order_.front());
            order_.pop_front();
            bytes_ -= old.sizeInBytes();
            if (image.isNull() && old.size() == look.px && old.isDetached())
                image = std::move(old);
        }
        if (image.isNull())
            image = QImage(look.px, QImage::Format_RGB32);
        if (image.isNull())
            return image;
        DegitPaint::DrawZoomed(image, m, look.text, look.zoom);
        byLook_.insert(look, image);
        order_.push_back(look);
        bytes_ += image.sizeInBytes();
        return image;
    }

private:
    static constexpr qsizetype kBound = 640 * 1024; // some 150 cells of the board's size
    QHash<Look, QImage> byLook_;
    std::deque<Look> order_; // oldest first
    qsizetype bytes_ = 0;
};

QImage Drawing(const Look& look, const M_DegitModel& m)
{
    static Drawings drawings;
    return drawings.Get(look, m);
}

// The background alone, as a cell shows before its first drawing.
QImage Blank(quint32 back, const QSize& px)
{
    static QImage blank;
    const QColor colour = DegitPaint::FromBgr(back);
    if (blank.size() != px || blank.isNull() || blank.pixel(0, 0) != colour.rgb()) {
        QImage fresh(px, QImage::Format_RGB32);
        fresh.fill(colour);
        if (fresh.isNull())
            return fresh;
        blank = fresh;
    }
    return blank;
}

} // namespace

struct M_Degit::Impl {
    void Rebuild(const QSize& size);
    QSize PictureSize(const QSize& size) const
    {
        return zoom == 1.0
            ? size
            : QSize(int(std::lround(size.width() * zoom)), int(std::lround(size.height() * zoom)));
    }

    M_DegitModel model;
    QImage image; // persistent picture, shared by the cells of one look: what was drawn stays until redrawn
    bool stale = false; // a redrawing setter ran; rebuilt once before it is shown
    QString text; // what that setter decided to show, with the settings of its moment
    std::optional<Look> drawn; // what the picture shows, when it shows a drawing
    double zoom = 1.0; // the picture is drawn this many times the cell's size
};

void M_Degit::Impl::Rebuild(const QSize& size)
{
    if (!stale)
        return;
    stale = false;
    Look look = LookOf(model, text, PictureSize(size), zoom);
    image = Drawing(look, model);
    look.px = image.size(); // a picture that could not be made shows nothing
    drawn = std::move(look);
}

M_Degit::M_Degit(QWidget* parent)
    : QWidget(parent)
    , d(new Impl)
{
    Typefaces::Install(); // the board's labels name the system typefaces too
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Four positions of size class 0 (780 x 300 twips) until the host sizes it.
    resize(52, 20);
    d->image = Blank(d->model.BackColor(), size());
}

M_Degit::~M_Degit()
{
    delete d;
}

const M_DegitModel& M_Degit::Model() const
{
    return d->model;
}

const QImage& M_Degit::Picture() const
{
    d->Rebuild(size());
    return d->image;
}

double M_Degit::PictureZoom() const
{
    return d->zoom;
}

void M_Degit::SetPictureZoom(double zoom)
{
    if (zoom == d->zoom || zoom <= 0)
        return;
    d->zoom = zoom;
    // What was shown is drawn again at the new size; a cell with no drawing
    // yet shows its background.
    if (d->drawn || d->stale)
        d->stale = true;
    else
        d->image = Blank(d->model.BackColor(), d->PictureSize(size()));
    d->drawn.reset();
    update();
    emit PictureChanged();
}

void M_Degit::Apply(int effects, const QString& name)
{
    if ((effects & M_DegitModel::Resize) && size() != d->model.ExtentPx()) {
        resize(d->model.ExtentPx());
        emit PictureChanged();
    }
    if (effects & M_DegitModel::Redraw)
        Redraw();
    if (!name.isEmpty())
        emit PropertyChanged(name);
}

void M_Degit::Redraw()
{
    // Several setters in a row (start-up, lamp test, a composition) cost one
    // drawing: the picture is rebuilt when it is next shown or read.
    // The text is fixed now: zero mode, shift and zero fill may change
    // afterwards without showing (as ResetDegit relies on).
    QString text = d->model.TextToShow();
    if (!d->stale && d->drawn && *d->drawn == LookOf(d->model, text, d->PictureSize(size()), d->zoom))
        return; // the picture already shows exactly this
    d->text = std::move(text);
    d->stale = true;
    update();
    emit PictureChanged();
}

quint32 M_Degit::BaseForeColor() const
{
    return d->model.BaseForeColor();
}
quint32 M_Degit::DegitForeColor() const
{
    return d->model.DegitForeColor();
}
quint32 M_Degit::BackColor() const
{
    return d->model.BackColor();
}
qint16 M_Degit::Keta() const
{
    return d->model.Keta();
}
qint16 M_Degit::FillZero() const
{
    return d->model.FillZero();
}
qint16 M_Degit::ZeroMode() const
{
    return d->model.ZeroMode();
}
qint16 M_Degit::Shift() const
{
    return d->model.Shift();
}
qint16 M_Degit::DegitSize() const
{
    return d->model.DegitSize();
}
qint16 M_Degit::DegitStyle() const
{
    return d->model.DegitStyle();
}
QVariant M_Degit::Value() const
{
    return d->model.Value();
}
bool M_Degit::UserSet() const
{
    return d->model.UserSet();
}

void M_Degit::SetBaseForeColor(quint32 c)
{
    Apply(d->model.SetBaseForeColor(c), QStringLiteral("BaseForeColor"));
}
void M_Degit::SetDegitForeColor(quint32 c)
{
    Apply(d->model.SetDegitForeColor(c), QStringLiteral("DegitForeColor"));
}
void M_Degit::SetBackColor(quint32 c)
{
    Apply(d->model.SetBackColor(c), QStringLiteral("BackColor"));
}
void M_Degit::SetKeta(qint16 v)
{
    Apply(d->model.SetKeta(v), QStringLiteral("Keta"));
}
void M_Degit::SetFillZero(qint16 v)
{
    Apply(d->model.SetFillZero(v), QStringLiteral("FillZero"));
}
void M_Degit::SetZeroMode(qint16 v)
{
    Apply(d->model.SetZeroMode(v), QStringLiteral("ZeroMode"));
}
void M_Degit::SetShift(qint16 v)
{
    Apply(d->model.SetShift(v), QStringLiteral("Shift"));
}
void M_Degit::SetDegitSize(qint16 v)
{
    Apply(d->model.SetDegitSize(v), QStringLiteral("DegitSize"));
}
void M_Degit::SetDegitStyle(qint16 v)
{
    Apply(d->model.SetDegitStyle(v), QStringLiteral("DegitStyle"));
}
void M_Degit::SetValue(const QVariant& v)
{
    Apply(d->model.SetValue(v), QStringLiteral("Value"));
}
void M_Degit::SetUserSet(bool v)
{
    Apply(d->model.SetUserSet(v), QStringLiteral("UserSet"));
}

void M_Degit::ResetDegit(bool lit)
{
    const qint16 shift = Shift(), zeroMode = ZeroMode(), fillZero = FillZero();
    SetShift(0);
    SetZeroMode(0);
    SetFillZero(0);
    SetValue(lit ? QString(std::max<int>(Keta(), 0), QLatin1Char('8')) : QString());
    SetShift(shift);
    SetZeroMode(zeroMode);
    SetFillZero(fillZero);
}

qint32 M_Degit::ShowSetDlg()
{
    int16_t zeroMode = ZeroMode(), shift = Shift(), fillZero = FillZero();
    const int32_t result = Call_dlg100(
        reinterpret_cast<Vor4Hwnd>(static_cast<QWidget*>(this)), Keta(), &zeroMode, &shift, &fillZero);
    d->model.StoreDialogValues(zeroMode, shift, fillZero);
    Redraw();
    return result;
}

QVariantMap M_Degit::SaveLayout() const
{
    return d->model.SaveLayout();
}

void M_Degit::LoadLayout(const QVariantMap& layout)
{
    d->model.LoadLayout(layout);
    // The window takes the loaded background, which clears its picture; the
    // digits appear with the first redrawing setter.
    d->stale = false;
    d->drawn.reset();
    d->image = Blank(d->model.BackColor(), d->PictureSize(size()));
    update();
    emit PictureChanged();
}

void M_Degit::paintEvent(QPaintEvent*)
{
    d->Rebuild(size());
    QPainter p(this);
    const QRect r = rect();
    if (d->image.size() != r.size() || d->image.isNull())
        p.fillRect(r, DegitPaint::FromBgr(d->model.BackColor()));
    p.drawImage(0, 0, d->image);
}

void M_Degit::resizeEvent(QResizeEvent* event)
{
    // Keep the picture; a grown area shows the background until redrawn.
    const QSize px = d->PictureSize(event->size());
    if (d->image.size() == px)
        return;
    d->drawn.reset();
    QImage grown(px, QImage::Format_RGB32);
    if (grown.isNull()) {
        d->image = QImage();
        return;
    }
    grown.fill(DegitPaint::FromBgr(d->model.BackColor()));
    if (!d->image.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, d->image);
    }
    d->image = grown;
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit DblClick();
}
