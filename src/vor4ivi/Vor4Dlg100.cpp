// Per-cell settings dialog of a digit cell.
#include "vor4ivi/Vor4Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

namespace {

// The spin box is a child of `dlg` and goes with it. std::max keeps an inverted range from
// reaching std::clamp, which requires lo <= hi.
QSpinBox* AddSpin(
    QFormLayout* form, QDialog* dlg, const char* objectName, const QString& label, int lo, int hi, int value)
{
    auto* spin = new QSpinBox(dlg);
    spin->setObjectName(QLatin1String(objectName));
    spin->setRange(lo, std::max(lo, hi));
    // An out-of-range stored value is pulled to the nearest limit: shift 9 in a cell of 4
    // positions shows as 3.
    spin->setValue(std::clamp(value, lo, std::max(lo, hi)));
    form->addRow(label, spin);
    return spin;
}

} // namespace

bool Vor4Dialogs::CellSettings(QWidget* owner, int keta, int16_t& zeroMode, int16_t& shift, int16_t& fillZero)
{
    // The cell's Keta bounds shift and zero fill; a damaged Keta still gives a usable dialog.
    const int positions = std::clamp(keta, 1, 15);

    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("Vor4Dlg100"));
    dlg.setWindowTitle(QStringLiteral("桁表示の設定"));
    auto* form = new QFormLayout(&dlg);
    QSpinBox* zero = AddSpin(form, &dlg, "zeroMode", QStringLiteral("ゼロ表示 (0～3)"), 0, 3, zeroMode);
    // The shift stops one short of the positions while the fill may take them all: 4 positions
    // allow 0 to 3 and 0 to 4, 1 position only shift 0.
    QSpinBox* sh = AddSpin(form, &dlg, "shift", QStringLiteral("右詰めの空き桁"), 0, positions - 1, shift);
    QSpinBox* fill
        = AddSpin(form, &dlg, "fillZero", QStringLiteral("ゼロ埋めの桁数"), 0, positions, fillZero);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);

    // Cancelling leaves the caller's three values untouched; OK writes all three back, including
    // any that were clamped on opening.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // No cast can lose digits, since the ranges end at 15 or below.
    zeroMode = static_cast<int16_t>(zero->value());
    shift = static_cast<int16_t>(sh->value());
    fillZero = static_cast<int16_t>(fill->value());
    return true;
}
