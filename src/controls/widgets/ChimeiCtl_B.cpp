// Placeholder until the real scroller lands.
#include "controls/widgets/ChimeiCtl_B.h"

struct ChimeiCtl_B::Impl {
    quint32 back = 8421504, fore = 48895;
    qint16 speed = 5, mode = 2, appearance = 1, fontMode = 0;
    qint32 wait = 1500;
    bool bold = false;
};

ChimeiCtl_B::ChimeiCtl_B(QWidget* parent) : QWidget(parent), d(new Impl) {}
ChimeiCtl_B::~ChimeiCtl_B() { delete d; }
void ChimeiCtl_B::SetChimei(const QString&) {}
void ChimeiCtl_B::Refresh() { update(); }
quint32 ChimeiCtl_B::BackColor() const { return d->back; }
void ChimeiCtl_B::SetBackColor(quint32 c) { d->back = c; }
quint32 ChimeiCtl_B::ForeColor() const { return d->fore; }
void ChimeiCtl_B::SetForeColor(quint32 c) { d->fore = c; }
qint16 ChimeiCtl_B::Speed() const { return d->speed; }
void ChimeiCtl_B::SetSpeed(qint16 v) { d->speed = v; }
qint32 ChimeiCtl_B::ScrollStartWait() const { return d->wait; }
void ChimeiCtl_B::SetScrollStartWait(qint32 v) { d->wait = v; }
qint16 ChimeiCtl_B::Mode() const { return d->mode; }
void ChimeiCtl_B::SetMode(qint16 v) { d->mode = v; }
qint16 ChimeiCtl_B::Appearance() const { return d->appearance; }
void ChimeiCtl_B::SetAppearance(qint16 v) { d->appearance = v; }
qint16 ChimeiCtl_B::FontMode() const { return d->fontMode; }
void ChimeiCtl_B::SetFontMode(qint16 v) { d->fontMode = v; }
bool ChimeiCtl_B::FontBold() const { return d->bold; }
void ChimeiCtl_B::SetFontBold(bool v) { d->bold = v; }
QVariantMap ChimeiCtl_B::SaveLayout() const { return {}; }
void ChimeiCtl_B::LoadLayout(const QVariantMap&) {}
void ChimeiCtl_B::paintEvent(QPaintEvent*) {}
