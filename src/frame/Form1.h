#pragma once
// The fare board: a borderless window with the panel picture, 126 fare cells
// in 7 rows of 18 with a ticket-number label above each, two clock cells the
// ride may show, and the hidden stop-name scroller.
#include "fare/Ports.h"
#include "frame/BoardPorts.h"
#include "frame/BoardSurface.h"
#include "frame/WindowHosts.h"
#include "platform/BoardSize.h"
#include "settings/AppearancePorts.h"
#include "settings/FrameRecords.h"

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

class M_Degit;
class ChimeiCtl_B;
class QLabel;

class Form1 : public QWidget,
              public IBoardCells,
              public IStopNameScroller,
              public IBoardAppearance,
              public IBoardPicture,
              public IScrollerPace {
    Q_OBJECT
public:
    static constexpr int kCells = kBoardCells;
    static constexpr int kClientWidth = 1018;
    static constexpr int kClientHeight = 305;

    explicit Form1(BoardHost& host = BoardHost::Standalone());
    ~Form1() override;

    // Design positions in twips of cell k and label k (1..126).
    static QPoint CellPosTwips(int k);
    static QPoint LabelPosTwips(int k);

    // Controls; index 0 is the hidden template of each array.
    std::array<M_Degit*, kCells + 1> Degit {};
    std::array<QLabel*, kCells + 1> lblSeiriNum {};
    std::array<M_Degit*, 2> TimeDegit {};
    ChimeiCtl_B* ChimeiCtl = nullptr;
    QTimer Timer1;

    // Panel pictures (IBoardPicture): the current one and the image holders imgRes(0..2).
    QImage BoardPicture() const { return picture_; }
    void SetBoardPicture(const QImage& picture) override;
    QImage ImgRes(int i) const override;
    void SetImgRes(int i, const QImage& picture);
    // The built-in panel picture: the compiled-in pixels, not copied.
    static QImage BuiltInPanel();

    // Fore colour (0x00BBGGRR) of the labels 1..126.
    void SetLabelColor(quint32 color) override;

    FormInfo GetFormInfo() const;
    void SetFormInfo(const FormInfo& info);

    // Shapes the window with its rounded region.
    void ApplyRegion();
    // Shut-down hook: the applied region belongs to the window, nothing to free.
    void DeleteRgn() { }

    // The operation panel, disabled while a cell's settings dialog is open.
    void SetPanelWindow(QWidget* panel) { panel_ = panel; }
    // Starts drawing the board without its cells on another thread, for its
    // first paint, while the main thread paints the panel. False, and
    // nothing done, once the board has been painted or when already started.
    bool PrepareSurface();
    // What the board now shows under its cells, and that drawn into a new
    // picture (on any thread).
    SurfaceLook Surface() const;
    static QImage DrawSurface(const SurfaceLook& look) { return BoardSurface::Draw(look); }
    // The fast path of the paint (pictures copied into the window's own
    // picture); off, the painter draws them. Both show the same.
    void SetDirectCopy(bool on) { surface_.SetDirectCopy(on); }

    // Zoom: the board drawn at this many times its size (cells, labels and
    // picture at that size). The user's steps lie between kZoomMin and
    // kZoomMax per cent; a full-screen board takes any.
    static constexpr int kZoomMin = 50, kZoomMax = 300;
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    // One step larger (+1) or smaller (-1) among ZoomSteps(), or
    // back to 100 % (0); kept in the user's configuration.
    void ZoomStep(int direction);
    static const std::vector<int>& ZoomSteps();
    // The zoom kept in the user's configuration, in per cent (100 when none).
    static int SavedZoomPercent();
    // The board at the usual size on the zoomed board.
    QRect Zoomed(const QRect& r) const { return BoardSurface::Zoomed(r, zoom_); }

    // Start-up: every fare cell in typeface style 1, blanked.
    void InitDegitCells();
    // The digit settings of fare cell k (1..126) in the settings file ...
    DegitCellInfo GetCellInfo(int k) const;
    // ... and loaded from it: the settings and colours, then the cell blanked.
    void SetCellInfo(int k, const DegitCellInfo& info, quint32 back, quint32 base, quint32 lit);
    // The scroller's BackColor and ForeColor.
    void SetScrollerColors(quint32 back, quint32 fore);

    // Double-click on fare cell k.
    void DegitDblClick(int k);
    // Clock tick: the current hour and minute into the clock cells.
    void Timer1Timer();

    // IBoardCells
    void SetCellValue(int k, const QVariant& value) override;
    void ResetCell(int k, bool lit) override;
    void StopClock() override;
    void StartClockIfVisible() override;
    // IStopNameScroller
    void SetChimei(const QString& name) override;
    // IBoardAppearance (SetLabelColor above)
    void SetLabelsVisible(bool visible) override;
    void SetHeaderScheme(short scheme, short zeroPrefix) override;
    void SetCellColors(quint32 back, quint32 baseFore, quint32 degitFore) override;
    void SetClockColors(quint32 back, quint32 baseFore, quint32 degitFore) override;
    void SetScrollerLook(quint32 back, quint32 fore, qint16 fontMode, bool bold) override;
    // IScrollerPace
    qint16 ScrollSpeed() const override;
    qint32 ScrollStartWait() const override;
    void SetScrollPace(qint16 speed, qint32 startWait) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The cells the board draws: the fare cells 1..126, then the clock cells.
    static constexpr int kDrawn = kCells + 2;
    M_Degit* Drawn(int k) const;
    // The shown cell (1..last of the drawn) at a point of the board, or 0.
    int CellAt(const QPoint& pos, int last = kCells) const;
    // The shown ticket-number label (1..126) at a point of the board, or 0.
    int LabelAt(const QPoint& pos) const;
    std::vector<LabelLook> LabelLooks(const QRegion& within) const; // the shown labels that reach into it
    SurfaceLook LookWithin(const QRegion& within) const;
    void RepaintLabels();
    void CellPictureChanged(int k);
    void RepaintChangedCells();
    const QRegion& CellArea(); // all shown cells' places on the zoomed board

    QImage picture_;
    std::array<QImage, 3> imgRes_;
    BoardHost& host_;
    QWidget* panel_ = nullptr;
    bool manualDrag_ = false;
    QPoint dragOffset_;
    // The fare cells live in a layer that is never shown: the board draws
    // their pictures itself, so a step is one paint of the board instead of
    // 126 widget paints. The cells keep their properties, places and signals.
    // The clock cells live there too, after the fare cells.
    QWidget* cellLayer_ = nullptr;
    QWidget* labelLayer_ = nullptr;
    std::array<QRect, kDrawn + 1> cellDrawn_ {}; // where each cell was last drawn
    QRegion cellArea_; // all shown cells; empty when to be worked out
    // Changed cells are repainted together, at most once a frame: a run of
    // quick steps shows its last one without painting every one between.
    std::array<bool, kDrawn + 1> cellChanged_ {};
    QTimer repaintTimer_;
    QElapsedTimer sincePaint_;
    BoardSurface surface_;
    double zoom_ = 1.0;
    QImage zoomedPicture_; // the panel picture at zoom_
};
