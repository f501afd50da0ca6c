/*
 * Draws the fare board and handles its mouse, menu, zoom and clock. The cells and labels are real
 * widgets kept in hidden layers; they hold values, places and looks, while paintEvent draws them
 * on the board. A cell's changed picture goes through CellPictureChanged and a short timer to
 * RepaintChangedCells, and shows, hides and label changes come in through eventFilter. Widget
 * geometry stays at the usual size, and Zoomed converts it wherever the board paints or tests a
 * point. Code that shows, moves or rescales cells must leave cellArea_ empty, so that CellArea
 * works it out again.
 */
#include "frame/Form1.h"

#include "controls/widgets/ChimeiCtl_B.h"
#include "controls/widgets/M_Degit.h"
#include "controls/widgets/SavedLayoutApply.h"
#include "controls/widgets/mdlN47_000.h"
#include "frame/BoardAccessible.h"
#include "frame/Region.h"
#include "platform/Colour.h"
#include "platform/Twips.h"
#include "platform/Typefaces.h"
#include "resources/EmbeddedImage.h"
#include "resources/PanelLayout.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTime>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Cell and label places, twips: the same tables the built-in picture is drawn from.
using namespace PanelLayout;
constexpr int kCellW = CellWidthTwips, kCellH = CellHeightTwips;
constexpr int kLabelW = CellWidthTwips, kLabelH = LabelHeightTwips;
// The user's configuration (~/.config/N47/N47.conf) keeps the zoom.
const QString kZoomKey = QStringLiteral("Board/Zoom");
// QSettings cannot be copied, so the returned object is built directly in the caller's place. Each
// caller uses a temporary that ends with its statement.
QSettings UserConfig()
{
    return QSettings(QStringLiteral("N47"), QStringLiteral("N47"));
}

// Shifts each ASCII digit to its full-width form, which starts at U+FF10: 12 gives the two
// characters U+FF11 and U+FF12.
QString FullWidthNumber(int n)
{
    QString s = QString::number(n);
    for (QChar& c : s)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

} // namespace

// k counts from 1, row by row: k = 20 gives row 1, column 1. k = 0 would give column -1, outside
// the tables, so the constructor places the template cell by hand. The top row has its own table
// of left edges.
QPoint Form1::CellPosTwips(int k)
{
    const int row = (k - 1) / 18, col = (k - 1) % 18;
    return QPoint(row == 0 ? CellLeftTwipsRow0[col] : CellLeftTwips[col], CellTopTwips[row]);
}

// Labels share the left edge of their cell except in the first column, which has one place of its
// own for all rows.
QPoint Form1::LabelPosTwips(int k)
{
    const int row = (k - 1) / 18, col = (k - 1) % 18;
    const int left = col == 0 ? Column0LabelLeftTwips : CellPosTwips(k).x();
    return QPoint(left, LabelTopTwips[row]);
}

// Builds all controls at the usual size and zoom 1; SetZoom later scales only what is drawn.
// Layers come before the cells and labels that are made as their children.
Form1::Form1(BoardHost& host)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , host_(host)
{
    setObjectName(QStringLiteral("Form1"));
    BoardAccessible::Install(); // before the cells: a screen reader may ask at once
    setWindowIcon(QIcon(QPixmap::fromImage(EmbeddedImages::icon.Image())));
    setFixedSize(kClientWidth, kClientHeight);
    // Qt then does not clear the background before a paint, so paintEvent has to cover the whole
    // region it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);

    QFont labelFont(Typefaces::Face(QStringLiteral("ＭＳ Ｐゴシック")));
    labelFont.setPixelSize(Twips::PointsToPx(11.25));
    labelFont.setBold(true);

    cellLayer_ = new QWidget(this);
    cellLayer_->setObjectName(QStringLiteral("cellLayer"));
    const QRect client(0, 0, kClientWidth, kClientHeight);
    cellLayer_->setGeometry(client);
    // With the layer hidden, isVisible() is false for every cell even after show(). The code
    // therefore asks isHidden(), which tells whether the cell itself was hidden. The labels' layer
    // works the same way.
    cellLayer_->hide();
    // The ticket-number labels likewise: the board draws their texts.
    labelLayer_ = new QWidget(this);
    labelLayer_->setObjectName(QStringLiteral("labelLayer"));
    labelLayer_->setGeometry(client);
    labelLayer_->hide();
    // The labels' font and colour are the layer's, which every label takes.
    labelLayer_->setFont(labelFont);
    // Needs labelLayer_, whose palette it changes. The labels made below take the colour from
    // their parent.
    SetLabelColor(0xFFFFFF);

    // Index 0 is the template: it gets a name and a place but stays hidden, without signals or
    // event filter, and the loops that draw start at 1.
    for (int k = 0; k <= kCells; ++k) {
        auto* cell = new M_Degit(cellLayer_);
        cell->setObjectName(QStringLiteral("Degit(%1)").arg(k));
        auto* label = new QLabel(labelLayer_);
        label->setObjectName(QStringLiteral("lblSeiriNum(%1)").arg(k));
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(false); // transparent over the panel picture
        if (k == 0) {
            cell->setGeometry(Twips::Rect(2100, 30, kCellW, kCellH));
            label->setGeometry(Twips::Rect(2100, 30, kLabelW, kLabelH));
            cell->hide();
            label->hide();
        } else {
            const QPoint c = CellPosTwips(k), l = LabelPosTwips(k);
            cell->setGeometry(Twips::Rect(c.x(), c.y(), kCellW, kCellH));
            label->setGeometry(Twips::Rect(l.x(), l.y(), kLabelW, kLabelH));
            // Every row counts 1 to 18 again: k = 19 shows 1 and k = 36 shows 18.
            label->setText(FullWidthNumber((k - 1) % 18 + 1));
            cell->show(); // shown on the board; its layer is not
            label->show();
            // Some rows' labels reach one pixel into their cells; the cell
            // is drawn over that row, so a cell update never repaints the label.
            const QRect over = label->geometry() & cell->geometry();
            // The overlap is moved into the label's own coordinates before it is cut out. A label
            // on rows 10 to 19 whose cell starts at row 19 loses its own row 9. LabelLooks reads
            // this mask back to draw the same shape.
            if (!over.isEmpty())
                label->setMask(QRegion(label->rect()) - QRegion(over.translated(-label->pos())));
            label->installEventFilter(this); // its look changed, or shown or hidden
            connect(cell, &M_Degit::DblClick, this, [this, k] { DegitDblClick(k); });
            connect(cell, &M_Degit::PictureChanged, this, [this, k] { CellPictureChanged(k); });
            cell->installEventFilter(this); // shown or hidden on the board
        }
        // Stored before the saved layout is applied: a property set there may emit PictureChanged,
        // and CellPictureChanged looks the cell up in this array.
        Degit[k] = cell;
        lblSeiriNum[k] = label;
        SavedLayout::Apply(QStringLiteral("Form1"), cell->objectName(), cell);
    }

    // Clock cells: hidden until the ride shows them; drawn by the board
    // like the fare cells, after them in their layer.
    const std::array<int, 2> clockLeft = { 5445, 5850 };
    // The clock cells take numbers 127 and 128, after the fare cells, as Drawn expects. Here the
    // layout is applied before the signal is connected, because TimeDegit is filled only at the
    // end of each pass.
    for (int i = 0; i < 2; ++i) {
        auto* cell = new M_Degit(cellLayer_);
        cell->setObjectName(QStringLiteral("TimeDegit(%1)").arg(i));
        cell->setGeometry(Twips::Rect(clockLeft[i], 30, 390, 300));
        SavedLayout::Apply(QStringLiteral("Form1"), cell->objectName(), cell); // Keta 2
        cell->hide();
        const int k = kCells + 1 + i;
        connect(cell, &M_Degit::PictureChanged, this, [this, k] { CellPictureChanged(k); });
        cell->installEventFilter(this);
        TimeDegit[i] = cell;
    }

    // The scroller sits above the visible area, hidden, and is fed anyway.
    ChimeiCtl = new ChimeiCtl_B(this);
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    ChimeiCtl->setGeometry(Twips::Rect(30, -2685, 525, 2880));
    SavedLayout::Apply(QStringLiteral("Form1"), ChimeiCtl->objectName(), ChimeiCtl);
    ChimeiCtl->hide();

    // One shot for each batch: CellPictureChanged starts the timer again when the next cell
    // changes.
    repaintTimer_.setSingleShot(true);
    connect(&repaintTimer_, &QTimer::timeout, this, &Form1::RepaintChangedCells);

    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1Timer);
}

// The layers, cells, labels and scroller are deleted by QWidget as children of the board; the
// arrays only point at them.
Form1::~Form1() = default;

QImage Form1::BuiltInPanel()
{
    return EmbeddedImages::panel.Opaque();
}

// The picture is kept at its own size beside the zoomed one, so each zoom scales from the original
// and repeated steps lose no quality.
void Form1::SetBoardPicture(const QImage& picture)
{
    picture_ = picture;
    zoomedPicture_ = surface_.PictureAt(picture_, zoom_);
    update();
}

const std::vector<int>& Form1::ZoomSteps()
{
    static const std::vector<int> steps = { 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300 };
    return steps;
}

// A value that is no number gives 100, and one out of range is drawn to the nearest limit: 20
// gives 50. The result need not be one of ZoomSteps(); 107 stays 107.
int Form1::SavedZoomPercent()
{
    bool number = false;
    const int percent = UserConfig().value(kZoomKey, 100).toInt(&number);
    return number ? std::clamp(percent, kZoomMin, kZoomMax) : 100;
}

void Form1::SetZoom(double zoom)
{
    // Written as a negated comparison so that NaN is turned away too, along with zero and negative
    // values.
    if (!(zoom > 0) || zoom == zoom_)
        return;
    zoom_ = zoom;
    setFixedSize(Zoomed(QRect(0, 0, kClientWidth, kClientHeight)).size());
    zoomedPicture_ = surface_.PictureAt(picture_, zoom_);
    // The cached area is in zoomed pixels, so it is dropped here and built again at the new zoom
    // when next asked for.
    cellArea_ = QRegion();
    for (int k = 1; k <= kDrawn; ++k)
        Drawn(k)->SetPictureZoom(zoom_);
    // The mask is in window pixels and no longer fits after the resize. A board that was never
    // given a region stays without one.
    if (!mask().isEmpty())
        ApplyRegion();
    update();
}

// Works from the current zoom even when it lies between steps: at 107 a step up gives 110 and a
// step down gives 100. At 110 they give 125 and 100. Past either end the last step is kept, so 300
// stays 300.
void Form1::ZoomStep(int direction)
{
    const int now = int(std::lround(zoom_ * 100));
    int percent = 100;
    const std::vector<int>& steps = ZoomSteps();
    if (direction > 0) {
        const auto next = std::upper_bound(steps.begin(), steps.end(), now);
        percent = next == steps.end() ? steps.back() : *next;
    } else if (direction < 0) {
        const auto next = std::lower_bound(steps.begin(), steps.end(), now);
        percent = next == steps.begin() ? steps.front() : *(next - 1);
    }
    SetZoom(percent / 100.0);
    UserConfig().setValue(kZoomKey, percent);
}

// An index outside 0..2 gives a null image, and SetImgRes ignores such an index.
QImage Form1::ImgRes(int i) const
{
    return i >= 0 && i < 3 ? imgRes_[static_cast<size_t>(i)] : QImage();
}

void Form1::SetImgRes(int i, const QImage& picture)
{
    if (i >= 0 && i < 3)
        imgRes_[static_cast<size_t>(i)] = picture;
}

// Only the layer's palette changes. Qt passes it on to the labels, and the PaletteChange each one
// receives makes eventFilter repaint its place.
void Form1::SetLabelColor(quint32 color)
{
    const QColor c = ColorFromBgr(color);
    QPalette pal = labelLayer_->palette();
    pal.setColor(QPalette::WindowText, c);
    labelLayer_->setPalette(pal);
}

FormInfo Form1::GetFormInfo() const
{
    const QPoint p = pos();
    return FormInfo { Twips::FromPx(p.x()), Twips::FromPx(p.y()) };
}

void Form1::SetFormInfo(const FormInfo& info)
{
    move(Twips::ToPx(info.BoardLeft), Twips::ToPx(info.BoardTop));
}

void Form1::ApplyRegion()
{
    // The corner grows with the zoom but never falls below 2: zoom 3 gives 6, while zoom 0.5 would
    // give 1 and is held at 2.
    const int corner = std::max(2, int(std::lround(2 * zoom_)));
    setMask(RoundRectRegion(0, 0, width(), height(), corner, corner));
    update();
}

void Form1::InitDegitCells()
{
    mdlN47_000::InitDegitCells(Degit);
}

// k indexes the array directly, so it must lie within it; SetCellInfo expects the same.
// SetCellValue and ResetCell instead ignore a k outside 1..126.
DegitCellInfo Form1::GetCellInfo(int k) const
{
    const M_Degit* cell = Degit[static_cast<size_t>(k)];
    return DegitCellInfo { cell->Shift(), cell->ZeroMode(), cell->FillZero() };
}

void Form1::SetCellInfo(int k, const DegitCellInfo& info, quint32 back, quint32 base, quint32 lit)
{
    M_Degit* cell = Degit[static_cast<size_t>(k)];
    cell->SetZeroMode(info.ZeroMode);
    cell->SetShift(info.Shift);
    cell->SetFillZero(info.FillZero);
    cell->SetBackColor(back);
    cell->SetBaseForeColor(base);
    cell->SetDegitForeColor(lit);
    cell->SetValue(QStringLiteral(" "));
}

// The dialog works on the clicked cell alone. With result 1, that cell's digit settings are copied
// to all fare cells; with any other result, the others stay as they are.
void Form1::DegitDblClick(int k)
{
    M_Degit* source = Degit[k];
    if (!source->UserSet())
        return;
    if (panel_)
        panel_->setEnabled(false);
    const int result = host_.ShowSetDlg(*source);
    if (result == 1) {
        // Read into locals first, because the loop also sets the source cell itself.
        const qint16 zeroMode = source->ZeroMode();
        const qint16 shift = source->Shift();
        const qint16 fillZero = source->FillZero();
        for (int j = 1; j <= kCells; ++j) {
            M_Degit* cell = Degit[j];
            // Each cell's own value is taken before the settings change and set again after them,
            // so the board keeps its numbers under the new digit settings.
            const QVariant kept = cell->Value();
            cell->SetShift(shift);
            cell->SetFillZero(fillZero);
            cell->SetZeroMode(zeroMode);
            cell->SetValue(kept);
        }
    }
    if (panel_)
        panel_->setEnabled(true);
}

// Reads the time afresh at each tick instead of counting, so late or missed ticks do not add up.
void Form1::Timer1Timer()
{
    const QTime now = QTime::currentTime();
    TimeDegit[0]->SetValue(now.hour());
    TimeDegit[1]->SetValue(now.minute());
}

void Form1::SetCellValue(int k, const QVariant& value)
{
    if (k >= 1 && k <= kCells)
        Degit[k]->SetValue(value);
}

void Form1::ResetCell(int k, bool lit)
{
    if (k >= 1 && k <= kCells)
        Degit[k]->ResetDegit(lit);
}

void Form1::StopClock()
{
    // Without the stop, the next tick would write the hour and minute over the values set below.
    Timer1.stop();
    TimeDegit[0]->SetValue(QString());
    TimeDegit[1]->SetValue(QString());
}

// Both cells must be shown. The first tick comes one interval after the start, so until then the
// cells keep what they had.
void Form1::StartClockIfVisible()
{
    if (!TimeDegit[0]->isHidden() && !TimeDegit[1]->isHidden())
        Timer1.start();
}

void Form1::SetChimei(const QString& name)
{
    ChimeiCtl->SetChimei(name);
    // The board's current stop for screen readers; a new one is announced.
    if (ChimeiCtl->accessibleName() != name)
        ChimeiCtl->setAccessibleName(name);
}

namespace {
// The least time in milliseconds from one paint to the repaint of cells changed after it.
constexpr int kFrameMs = 16;

} // namespace

// Maps the drawing numbers to the two arrays: 126 is the last fare cell, 127 is TimeDegit[0] and
// 128 is TimeDegit[1].
M_Degit* Form1::Drawn(int k) const
{
    return k <= kCells ? Degit[static_cast<size_t>(k)] : TimeDegit[static_cast<size_t>(k - kCells - 1)];
}

// Marks the cell and lets the timer repaint it. With the last paint 5 ms ago the timer waits 11
// ms; after 40 ms, or before the first paint, it waits 0 and runs from the event loop, so changes
// made in one go still share a repaint.
void Form1::CellPictureChanged(int k)
{
    const QRect now = Drawn(k)->geometry();
    // The cell has moved since it was last drawn: its old place needs the panel again, and the
    // cached area is out of date.
    if (now != cellDrawn_[k]) {
        update(Zoomed(cellDrawn_[k]));
        cellArea_ = QRegion();
    }
    cellChanged_[static_cast<size_t>(k)] = true;
    if (!repaintTimer_.isActive()) {
        const qint64 since = sincePaint_.isValid() ? sincePaint_.elapsed() : kFrameMs;
        repaintTimer_.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)));
    }
}

void Form1::RepaintChangedCells()
{
    // A step usually changes every shown fare cell: then one region for all
    // cells (the clock's too), instead of a union with the repaint area per cell.
    bool all = true;
    // Hidden cells count as changed, since they would otherwise force the cell-by-cell way
    // whenever some are not shown.
    for (int k = 1; k <= kCells && all; ++k)
        all = cellChanged_[static_cast<size_t>(k)] || Degit[k]->isHidden();
    if (all) {
        // The clock cells' marks may be cleared as well, because CellArea includes them when
        // shown.
        cellChanged_.fill(false);
        update(CellArea());
        return;
    }
    // Reads and clears each mark in one step, so a change that comes later starts a new batch.
    for (int k = 1; k <= kDrawn; ++k)
        if (std::exchange(cellChanged_[static_cast<size_t>(k)], false))
            update(Zoomed(Drawn(k)->geometry()));
}

// Built only when empty. The reference is to the cache itself, so its contents change when the
// cache is dropped.
const QRegion& Form1::CellArea()
{
    if (cellArea_.isEmpty())
        for (int k = 1; k <= kDrawn; ++k)
            if (!Drawn(k)->isHidden())
                cellArea_ += Zoomed(Drawn(k)->geometry());
    return cellArea_;
}

// Watches the fare and clock cells and the labels, but only to repaint the board; the event still
// goes on to its widget. ShowToParent and HideToParent are used because they arrive even though
// the layers are hidden, when plain Show events do not.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    // A fare or clock cell shown or hidden: the board draws it, or the panel under it.
    if (t == QEvent::ShowToParent || t == QEvent::HideToParent)
        if (auto* cell = qobject_cast<M_Degit*>(watched)) {
            cellArea_ = QRegion();
            update(Zoomed(cell->geometry()));
        }
    // A label shown, hidden or in another font or colour repaints its place;
    // a moved one its old place too.
    const bool moved = t == QEvent::Move || t == QEvent::Resize;
    if (moved || t == QEvent::ShowToParent || t == QEvent::HideToParent || t == QEvent::FontChange
        || t == QEvent::PaletteChange)
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            // The label's geometry is already the new one here, so the whole board is repainted to
            // cover the old place.
            if (moved)
                update();
            else
                update(Zoomed(label->geometry()));
        }
    return QWidget::eventFilter(watched, event);
}

void Form1::RepaintLabels()
{
    for (int k = 1; k <= kCells; ++k)
        update(Zoomed(lblSeiriNum[k]->geometry()));
}

// Gathers what is needed to draw the labels as plain values, with no widget pointers, so that the
// result can be drawn on another thread. The widgets themselves are read here.
std::vector<LabelLook> Form1::LabelLooks(const QRegion& within) const
{
    std::vector<LabelLook> looks;
    looks.reserve(kCells);
    for (int k = 1; k <= kCells; ++k) {
        const QLabel* label = lblSeiriNum[k];
        const QRect r = Zoomed(label->geometry());
        if (label->isHidden() || label->text().isEmpty() || !within.intersects(r))
            continue;
        // The label's own shape (less the cell it reaches into) on the zoomed board.
        QRegion shape(r);
        // The parts missing from the mask are zoomed and cut from the zoomed place. They are moved
        // to board coordinates first, so that they round the same way as the other places on the
        // board.
        if (!label->mask().isEmpty())
            for (const QRect& cut : QRegion(label->rect()) - label->mask())
                shape -= Zoomed(cut.translated(label->pos()));
        // Resolved as a painter on the board resolves it, so that a painter
        // on a picture draws the same.
        QFont font = label->font().resolve(this->font());
        // A font has either a pixel size or a point size, and the unset one is not positive, hence
        // the two branches. Pixel sizes are whole and at least 1: 15 pixels at zoom 1.5 become 23.
        if (zoom_ != 1.0 && font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * zoom_))));
        else if (zoom_ != 1.0 && font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * zoom_);
        const QPalette& pal = label->palette();
        looks.push_back(LabelLook { r, shape, Zoomed(label->contentsRect()), font,
            static_cast<int>(label->alignment()) | Qt::TextForceLeftToRight,
            pal.color(label->isEnabled() ? QPalette::Active : QPalette::Disabled, label->foregroundRole()),
            label->text() });
    }
    return looks;
}

SurfaceLook Form1::LookWithin(const QRegion& within) const
{
    return SurfaceLook { size(), zoomedPicture_, LabelLooks(within) };
}

SurfaceLook Form1::Surface() const
{
    return LookWithin(QRegion(rect()));
}

bool Form1::PrepareSurface()
{
    // paintEvent starts this timer, so a valid one means the board has been painted and there is
    // nothing left to prepare for.
    if (sincePaint_.isValid())
        return false;
    return surface_.Prepare(Surface());
}

// Returns 0 for no hit, which cannot be mistaken for a label because index 0 is the template.
int Form1::LabelAt(const QPoint& pos) const
{
    for (int k = 1; k <= kCells; ++k)
        if (!lblSeiriNum[k]->isHidden() && Zoomed(lblSeiriNum[k]->geometry()).contains(pos))
            return k;
    return 0;
}

// Where zoomed places touch or overlap, the lowest number wins. By default only fare cells are
// searched; passing kDrawn adds the clock cells.
int Form1::CellAt(const QPoint& pos, int last) const
{
    for (int k = 1; k <= last; ++k)
        if (!Drawn(k)->isHidden() && Zoomed(Drawn(k)->geometry()).contains(pos))
            return k;
    return 0;
}

void Form1::paintEvent(QPaintEvent* event)
{
    // Restarted at each paint: CellPictureChanged measures its wait from here.
    sincePaint_.start();
    QPainter p(this);
    const QRegion region = event->region();
    // The panel picture where no cell covers it (a step repaints cells only).
    // With the window's picture at hand every shown cell lies in the region:
    // no cell needs to be looked up in it.
    const BoardSurface::Target target = surface_.Begin(*this, p, region, CellArea());
    // The callback gathers labels only for the part that PaintSurface asks for, so a paint of
    // cells alone need not go through their fonts and masks.
    surface_.PaintSurface(
        p, target, region - CellArea(), [this](const QRegion& within) { return LookWithin(within); });
    for (int k = 1; k <= kDrawn; ++k) {
        const M_Degit* cell = Drawn(k);
        const QRect r = cell->geometry();
        const QRect place = Zoomed(r);
        if (cell->isHidden() || (!target.image && !region.intersects(place)))
            continue;
        // Kept at the usual size, so that CellPictureChanged can compare it with the cell's
        // geometry whatever the zoom.
        cellDrawn_[k] = r;
        BoardSurface::PaintCell(p, target, place, cell->Picture(), ColorFromBgr(cell->BackColor()));
    }
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The board never closes on its own: a request to close it (the window
    // system's, at log-out too) is the panel's, with its question.
    if (!panel_) {
        event->ignore();
        return;
    }
    // A hidden panel lets the board close at once. A visible one is asked to close first, and if
    // it refuses, close() returns false and the board stays open.
    event->setAccepted(!panel_->isVisible() || panel_->close());
}

void Form1::mousePressEvent(QMouseEvent* event)
{
    // Only the panel surface drags: cells and labels are not handles.
    const QPoint at = event->position().toPoint();
    // Full screen (inside another window) the board stays where it is.
    if (event->button() != Qt::LeftButton || !isWindow() || CellAt(at, kDrawn) || LabelAt(at)
        || childAt(at)) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWindow* window = windowHandle();
    if (window && window->startSystemMove()) {
        manualDrag_ = false;
        return;
    }
    // No window manager took the move: follow the mouse ourselves.
    manualDrag_ = true;
    // The distance from the board's corner to the mouse, kept through the drag: pressed at (130,
    // 70) with the board at (100, 50) it is (30, 20), so a mouse at (200, 100) moves the board to
    // (170, 80).
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    // The button is checked as well, so a release that never reached the board does not leave it
    // following the mouse.
    if (manualDrag_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragOffset_);
    else
        QWidget::mouseMoveEvent(event);
}

void Form1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        manualDrag_ = false;
    QWidget::mouseReleaseEvent(event);
}

void Form1::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The cells are drawn by the board: hand a double-click to its cell.
    const int k = CellAt(event->position().toPoint());
    if (!k) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    M_Degit* cell = Degit[k];
    // Back to the cell's own unzoomed coordinates: at zoom 2, a click at (110, 60) on a cell drawn
    // from (100, 40) becomes (5, 10).
    const QPointF local = (event->position() - QPointF(Zoomed(cell->geometry()).topLeft())) / zoom_;
    QMouseEvent forwarded(event->type(), local, event->scenePosition(), event->globalPosition(),
        event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    QCoreApplication::sendEvent(cell, &forwarded);
    event->accept();
}

// The menu is built anew each time, so its marks and enabled entries match the current zoom and
// screen state. exec() returns only when it closes, which keeps the local menu alive while an
// entry is chosen.
void Form1::contextMenuEvent(QContextMenuEvent* event)
{
    // The board's own menu: its zoom, and full screen.
    QMenu menu(this);
    QAction* larger = menu.addAction(QStringLiteral("拡大"), this, [this] { ZoomStep(1); });
    larger->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    QAction* smaller = menu.addAction(QStringLiteral("縮小"), this, [this] { ZoomStep(-1); });
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QAction* usual = menu.addAction(QStringLiteral("等倍 (100 %)"), this, [this] { ZoomStep(0); });
    usual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QMenu* steps = menu.addMenu(QStringLiteral("表示倍率"));
    const int now = int(std::lround(zoom_ * 100));
    for (const int percent : ZoomSteps()) {
        QAction* a = steps->addAction(QStringLiteral("%1 %").arg(percent), this, [this, percent] {
            SetZoom(percent / 100.0);
            UserConfig().setValue(kZoomKey, percent);
        });
        a->setCheckable(true);
        // No entry is marked when the zoom lies between steps, such as a saved 107.
        a->setChecked(percent == now);
    }
    menu.addSeparator();
    QAction* full = menu.addAction(QStringLiteral("全画面表示"), this, [this] { host_.ToggleFullScreen(); });
    full->setShortcut(QKeySequence(Qt::Key_F11));
    full->setCheckable(true);
    full->setChecked(host_.FullScreen());
    // In full screen all the zoom entries are off, so the menu cannot overwrite the zoom kept for
    // the normal window.
    larger->setEnabled(now < kZoomMax && !host_.FullScreen());
    smaller->setEnabled(now > kZoomMin && !host_.FullScreen());
    usual->setEnabled(!host_.FullScreen());
    steps->setEnabled(!host_.FullScreen());
    menu.exec(event->globalPos());
}

// No repaint is asked for here: each label that changes sends an event, and eventFilter updates
// its place.
void Form1::SetLabelsVisible(bool visible)
{
    for (int k = 1; k <= kCells; ++k)
        lblSeiriNum[k]->setVisible(visible);
}

void Form1::SetHeaderScheme(short scheme, short zeroPrefix)
{
    // The template label at index 0 is passed along too, as the array has a place for it.
    mdlN47_000::Labels labels {};
    for (int k = 0; k <= kCells; ++k)
        labels[static_cast<size_t>(k)] = lblSeiriNum[static_cast<size_t>(k)];
    mdlN47_000::SeirikenNumSet(labels, scheme, zeroPrefix);
    RepaintLabels(); // new texts tell no one
}

// Leaves out the template and the clock cells, which take their colours from SetClockColors.
void Form1::SetCellColors(quint32 back, quint32 baseFore, quint32 degitFore)
{
    for (int k = 1; k <= kCells; ++k) {
        Degit[k]->SetBackColor(back);
        Degit[k]->SetBaseForeColor(baseFore);
        Degit[k]->SetDegitForeColor(degitFore);
    }
}

void Form1::SetClockColors(quint32 back, quint32 baseFore, quint32 degitFore)
{
    for (M_Degit* cell : TimeDegit) {
        cell->SetBackColor(back);
        cell->SetBaseForeColor(baseFore);
        cell->SetDegitForeColor(degitFore);
    }
}

void Form1::SetScrollerColors(quint32 back, quint32 fore)
{
    ChimeiCtl->SetBackColor(back);
    ChimeiCtl->SetForeColor(fore);
}

void Form1::SetScrollerLook(quint32 back, quint32 fore, qint16 fontMode, bool bold)
{
    SetScrollerColors(back, fore);
    ChimeiCtl->SetFontMode(fontMode);
    ChimeiCtl->SetFontBold(bold);
}

qint16 Form1::ScrollSpeed() const
{
    return ChimeiCtl->Speed();
}

qint32 Form1::ScrollStartWait() const
{
    return ChimeiCtl->ScrollStartWait();
}

// The scroller itself holds both values, and ScrollSpeed and ScrollStartWait read them back from
// it; the board keeps no copy.
void Form1::SetScrollPace(qint16 speed, qint32 startWait)
{
    ChimeiCtl->SetSpeed(speed);
    ChimeiCtl->SetScrollStartWait(startWait);
}
