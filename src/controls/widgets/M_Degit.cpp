// Placeholder until the real cell lands.
#include "controls/widgets/M_Degit.h"

struct M_Degit::Impl {
    quint32 base = 9868950, lit = 7525112, back = 8421504;
    qint16 keta = 4, fill = 0, zero = 0, shift = 0, size = 0, style = 0;
    QVariant value = 0;
    bool userSet = true;
};

M_Degit::M_Degit(QWidget* parent) : QWidget(parent), d(new Impl) {}
M_Degit::~M_Degit() { delete d; }
quint32 M_Degit::BaseForeColor() const { return d->base; }
void M_Degit::SetBaseForeColor(quint32 c) { d->base = c; update(); }
quint32 M_Degit::DegitForeColor() const { return d->lit; }
void M_Degit::SetDegitForeColor(quint32 c) { d->lit = c; update(); }
quint32 M_Degit::BackColor() const { return d->back; }
void M_Degit::SetBackColor(quint32 c) { d->back = c; update(); }
qint16 M_Degit::Keta() const { return d->keta; }
void M_Degit::SetKeta(qint16 v) { d->keta = v; update(); }
qint16 M_Degit::FillZero() const { return d->fill; }
void M_Degit::SetFillZero(qint16 v) { d->fill = v; }
qint16 M_Degit::ZeroMode() const { return d->zero; }
void M_Degit::SetZeroMode(qint16 v) { d->zero = v; }
qint16 M_Degit::Shift() const { return d->shift; }
void M_Degit::SetShift(qint16 v) { d->shift = v; }
qint16 M_Degit::DegitSize() const { return d->size; }
void M_Degit::SetDegitSize(qint16 v) { d->size = v; update(); }
qint16 M_Degit::DegitStyle() const { return d->style; }
void M_Degit::SetDegitStyle(qint16 v) { d->style = v; update(); }
QVariant M_Degit::Value() const { return d->value; }
void M_Degit::SetValue(const QVariant& v) { d->value = v; update(); }
bool M_Degit::UserSet() const { return d->userSet; }
void M_Degit::SetUserSet(bool v) { d->userSet = v; }
void M_Degit::ResetDegit(bool lit) { d->value = lit ? QString(d->keta, QLatin1Char('8')) : QString(); update(); }
qint32 M_Degit::ShowSetDlg() { return 0; }
QVariantMap M_Degit::SaveLayout() const { return {}; }
void M_Degit::LoadLayout(const QVariantMap&) {}
void M_Degit::paintEvent(QPaintEvent*) {}
void M_Degit::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(); }
