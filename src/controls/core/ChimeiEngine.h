#pragma once
// Stop-name scroller without a window: properties, the layout of the name's
// cells, the 16-dot rendering into the strip, and the scroll driven by a clock.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>

// Cell layout of a name of `bytes` code page 932 bytes.
struct ChimeiLayout {
    int n = 0; // bytes / 2
    int firstOffset = 0; // top of the first cell
    int pitch = 0; // distance between the tops of consecutive cells
    int stripHeight = 192;
    bool scrolls = false;
};

enum class DotFace { Gothic, Mincho };

// The writing of a name: Japanese (and Latin letters) is cut into code page
// 932 pieces and drawn in the Japanese faces; Chinese and Korean, which code
// page 932 cannot hold, are cut by character and drawn in faces of their own.
enum class DotScript { Japanese, SimplifiedChinese, TraditionalChinese, Korean };

// How one piece is drawn into the 16 x 16 scratch cell.
struct DotPlan {
    QString text; // after substitution ("ー" becomes "丨")
    int dx = 0, dy = 0;
    bool transposed = false;
    DotFace face = DotFace::Gothic;
};

class ChimeiEngine {
public:
    // Milliseconds of a monotonic clock; tests pass their own.
    using Clock = std::function<double()>;

    static constexpr quint32 kDefaultBackColor = 8421504;
    static constexpr quint32 kDefaultForeColor = 48895;
    // Colours of a newly placed control until its colours are set.
    static constexpr quint32 kNewBackColor = 4210752;
    static constexpr quint32 kNewForeColor = 8438015;
    static constexpr int kStripWidth = 37;
    // Rows of the strip held drawn at a time; a taller strip (a name of more
    // than 32 characters) is drawn a window at a time as it scrolls by.
    static constexpr int kWindowRows = 1024;

    // `propertyChanged` hears a setter of the scroll change a persisted
    // property (Speed 0 becomes 1).
    using PropertyChanged = std::function<void(const QString& name)>;
    explicit ChimeiEngine(Clock clock = {}, PropertyChanged propertyChanged = {});

    static ChimeiLayout LayoutFor(int bytes, qint16 mode);
    static DotFace FaceFor(qint16 firstCharCode, qint16 fontMode);
    static DotPlan PlanDot16(const QString& text, qint16 fontMode);
    // The family to draw each face in: the installed one for its system name.
    static QStringList Families(DotFace face);
    static QStringList Families(DotFace face, DotScript script);

    quint32 BackColor() const { return backColor_; }
    quint32 ForeColor() const { return foreColor_; }
    qint16 Speed() const { return speed_; }
    qint32 ScrollStartWait() const { return wait_; }
    qint16 Mode() const { return mode_; }
    qint16 Appearance() const { return appearance_; }
    qint16 FontMode() const { return fontMode_; }
    bool FontBold() const { return fontBold_; }

    void SetBackColor(quint32 c); // erases the strip
    void SetForeColor(quint32 c); // later drawing only
    void SetSpeed(qint16 v);
    void SetScrollStartWait(qint32 v);
    void SetMode(qint16 v);
    void SetAppearance(qint16 v); // erases the strip, resizes the viewport
    void SetFontMode(qint16 v);
    void SetFontBold(bool v);

    QVariantMap SaveLayout() const;
    // Unchecked, in the persisted order; Appearance leaves the viewport size.
    void LoadLayout(const QVariantMap& layout);

    // Lays out and draws the name; a long name starts its scroll (which the
    // owner advances with Advance), any other non-empty name stops one.
    void SetChimei(const QString& name);
    void SetChimei(const QString& name, DotScript script);
    DotScript Script() const { return script_; }
    // Milliseconds of the pause and one pass of the name on the strip, or 0
    // for a name that stands still.
    double PassMs() const;
    // Draws one piece at (x, y) of the strip (rows outside the drawn window
    // are left out); may replace the text.
    void DrawDot16(int x, int y, QString& text);

    double Now() const;
    // Brings the scroll up to the clock's present time.
    void Advance();
    bool Scrolling() const { return scrolling_; }
    bool Pausing() const { return scrolling_ && pausing_; }
    // Clock time of the next visible change while scrolling (for the owner's timer).
    double NextChangeAt() const;

    double StripTop() const { return top_; }
    // The drawn rows of the strip, from strip row StripOrigin(): the whole
    // strip unless it is taller than kWindowRows.
    const QImage& Strip(); // drawn first if the name has not been yet
    int StripOrigin() const { return origin_; }
    // Draws the window that holds the rows now in the viewport, if needed.
    void DrawVisibleRows();
    QSize Viewport() const { return viewport_; }
    const ChimeiLayout& Layout() const { return layout_; }

private:
    PropertyChanged propertyChanged_;
    void ClearStrip();
    void EraseName(); // the strip cleared and the name forgotten
    void DrawWindow(int origin);
    void EnsureDrawn();
    void DrawPiece(int x, int y, QString& text);
    void StartScroll();
    double Rate() const; // pixels per millisecond
    int Wait() const; // pause, limited to what the panel can supply

    Clock clock_;
    quint32 backColor_ = kNewBackColor;
    quint32 foreColor_ = kNewForeColor;
    qint16 speed_ = 5;
    qint32 wait_ = 1500;
    qint16 mode_ = 2;
    qint16 appearance_ = 1;
    qint16 fontMode_ = 0;
    bool fontBold_ = false;

    QImage strip_;
    int origin_ = 0; // strip row of the image's first row
    bool stale_ = false; // the name is set but not drawn yet
    QByteArray name_; // code page 932 bytes of the name on the strip
    DotScript script_ = DotScript::Japanese;
    QStringList pieces_; // of a name in another script, one cell each
    // Colour and face the name is drawn with: those at SetChimei.
    quint32 nameFore_ = kNewForeColor;
    qint16 nameFontMode_ = 0;
    bool nameBold_ = false;
    QImage scratch_;
    QSize viewport_ { 36, 192 };
    ChimeiLayout layout_;
    double top_ = 0;

    bool scrolling_ = false;
    bool pausing_ = false;
    double pauseEnd_ = 0; // clock time when the pause ends
    double pos_ = 0; // strip top while moving
    double last_ = 0; // clock time of the last step
};
