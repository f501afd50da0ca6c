/*
 * Shows a dot-matrix name as a strip image that slides through a viewport inside the widget. The
 * engine keeps the name, the settings and the strip position, which it works out from its clock,
 * so a late or missed wake-up delays a repaint but does not slow the scroll. A single-shot timer
 * drives the movement: each Tick advances the engine, asks for a repaint and sets the next
 * wake-up. Painting advances the engine too, so the picture fits the moment it is drawn.
 */
#include "controls/widgets/ChimeiCtl_B.h"

#include "controls/core/ChimeiEngine.h"
#include "controls/core/DegitPaint.h"
#include "platform/Typefaces.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

struct ChimeiCtl_B::Impl {
    explicit Impl(ChimeiEngine::PropertyChanged changed)
        : engine({}, std::move(changed))
    {
    }
    ChimeiEngine engine;
    QTimer timer;
};

// The engine's callback captures this widget and passes property names on as the signal; the
// engine lives in d, which the destructor deletes, so it does not outlast the widget.
ChimeiCtl_B::ChimeiCtl_B(QWidget* parent)
    : QWidget(parent)
    , d(new Impl([this](const QString& name) { emit PropertyChanged(name); }))
{
    Typefaces::Install();
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(35, 192);
    // Each wait is different, so Schedule starts the timer anew every time.
    d->timer.setSingleShot(true);
    d->timer.setTimerType(Qt::PreciseTimer);
    connect(&d->timer, &QTimer::timeout, this, &ChimeiCtl_B::Tick);
}

ChimeiCtl_B::~ChimeiCtl_B()
{
    delete d;
}

ChimeiEngine& ChimeiCtl_B::Engine()
{
    return d->engine;
}

double ChimeiCtl_B::StripTop()
{
    // Without this the position would be that of the last tick or paint.
    d->engine.Advance();
    return d->engine.StripTop();
}

void ChimeiCtl_B::SetChimei(const QString& name)
{
    SetChimei(name, DotScript::Japanese);
}

void ChimeiCtl_B::SetChimei(const QString& name, DotScript script)
{
    d->engine.SetChimei(name, script);
    update();
    // The new name may begin or end scrolling, so the timer is started or stopped to suit.
    Schedule();
}

void ChimeiCtl_B::DrawDot16(int x, int y, QString& text)
{
    d->engine.DrawDot16(x, y, text);
    update();
}

void ChimeiCtl_B::Refresh()
{
    d->engine.Advance();
    update();
}

// Wakes up when the strip next moves by a whole pixel, at most ~60 times a
// second. A hidden control needs no wake-ups: its position follows the clock.
void ChimeiCtl_B::Schedule()
{
    if (!d->engine.Scrolling() || !isVisible()) {
        d->timer.stop();
        return;
    }
    const double wait = d->engine.NextChangeAt() - d->engine.Now();
    // Rounded up so that the timer does not fire just before the move: 20.3 ms becomes 21. A wait
    // of 3 ms becomes 16, and one of 9000 becomes 3000, after which Tick simply schedules again.
    d->timer.start(int(std::clamp(std::ceil(wait), 16.0, 3000.0)));
}

void ChimeiCtl_B::Tick()
{
    d->engine.Advance();
    update();
    Schedule();
}

quint32 ChimeiCtl_B::BackColor() const
{
    return d->engine.BackColor();
}
quint32 ChimeiCtl_B::ForeColor() const
{
    return d->engine.ForeColor();
}
qint16 ChimeiCtl_B::Speed() const
{
    return d->engine.Speed();
}
qint32 ChimeiCtl_B::ScrollStartWait() const
{
    return d->engine.ScrollStartWait();
}
qint16 ChimeiCtl_B::Mode() const
{
    return d->engine.Mode();
}
qint16 ChimeiCtl_B::Appearance() const
{
    return d->engine.Appearance();
}
qint16 ChimeiCtl_B::FontMode() const
{
    return d->engine.FontMode();
}
bool ChimeiCtl_B::FontBold() const
{
    return d->engine.FontBold();
}

void ChimeiCtl_B::SetBackColor(quint32 c)
{
    d->engine.SetBackColor(c);
    update();
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void ChimeiCtl_B::SetForeColor(quint32 c)
{
    d->engine.SetForeColor(c);
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void ChimeiCtl_B::SetSpeed(qint16 v)
{
    d->engine.Advance(); // the old speed holds up to now
    d->engine.SetSpeed(v);
    // The pending wake-up was worked out at the old speed.
    Schedule();
    emit PropertyChanged(QStringLiteral("Speed"));
}

void ChimeiCtl_B::SetScrollStartWait(qint32 v)
{
    d->engine.SetScrollStartWait(v);
    emit PropertyChanged(QStringLiteral("ScrollStartWait"));
}

void ChimeiCtl_B::SetMode(qint16 v)
{
    d->engine.SetMode(v);
    emit PropertyChanged(QStringLiteral("Mode"));
}

void ChimeiCtl_B::SetAppearance(qint16 v)
{
    d->engine.SetAppearance(v);
    update();
    emit PropertyChanged(QStringLiteral("Appearance"));
}

void ChimeiCtl_B::SetFontMode(qint16 v)
{
    d->engine.SetFontMode(v);
    emit PropertyChanged(QStringLiteral("FontMode"));
}

void ChimeiCtl_B::SetFontBold(bool v)
{
    d->engine.SetFontBold(v);
    emit PropertyChanged(QStringLiteral("FontBold"));
}

QVariantMap ChimeiCtl_B::SaveLayout() const
{
    return d->engine.SaveLayout();
}

void ChimeiCtl_B::LoadLayout(const QVariantMap& layout)
{
    d->engine.LoadLayout(layout);
    update();
}

void ChimeiCtl_B::paintEvent(QPaintEvent*)
{
    d->engine.Advance();
    QPainter p(this);
    // Covers what lies outside the viewport when the widget is larger than it.
    p.fillRect(rect(), palette().window());
    const QRect viewport(QPoint(0, 0), d->engine.Viewport());
    p.setClipRect(viewport & rect());
    p.fillRect(viewport, DegitPaint::FromBgr(d->engine.BackColor()));
    // Comes before Strip() is read, so that the image copied below already holds the rows drawn
    // here.
    d->engine.DrawVisibleRows();
    // floor keeps the steps even across zero: a top of -0.5 gives -1, where a plain cast would
    // give 0 and hold that pixel twice as long.
    p.drawImage(0, int(std::floor(d->engine.StripTop())) + d->engine.StripOrigin(), d->engine.Strip());
    if (d->engine.Appearance() != 0) { // sunken edge of the three-dimensional look
        const QRect r = viewport.adjusted(0, 0, -1, -1);
        p.setPen(QColor(128, 128, 128));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        // White goes on second, so the bottom-left and top-right corners, which both pairs of
        // lines share, end up white.
        p.setPen(Qt::white);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
}

void ChimeiCtl_B::showEvent(QShowEvent*)
{
    d->engine.Advance();
    // The widget already counts as visible when this event arrives, so Schedule can start the
    // timer that hideEvent stopped.
    Schedule();
}

void ChimeiCtl_B::hideEvent(QHideEvent*)
{
    d->timer.stop();
}
