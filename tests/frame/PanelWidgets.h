/*
 * Turns a lookup in the panel's control table into a checked, typed pointer that a test can click
 * or read at once. Each accessor fixes the widget class and the table id, and a shared template
 * does the lookup and stops the program when it fails. Nothing is cached, so each call asks the
 * table again.
 */
#pragma once
// The panel's widgets for tests, typed and by their table ids: the panel
// keeps them private, so tests reach them through its control table.
#include "frame/frmCtl.h"
#include "frame/frmCtlTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QtGlobal>

class PanelWidgets {
public:
    // Binds to the panel's own table without copying it, so the panel must outlive this object.
    explicit PanelWidgets(const frmCtl& panel)
        : controls_(panel.Controls())
    {
    }
    InputFrameBox* Frame1(int i) const { return Get<InputFrameBox>(PanelControl::Frame1, i); }
    QLabel* Label9() const { return Get<QLabel>(PanelControl::Label9); }
    QLabel* Label2(int i) const { return Get<QLabel>(PanelControl::Label2, i); }
    QPushButton* CommandButton1(int i) const { return Get<QPushButton>(PanelControl::CommandButton1, i); }
    QPushButton* Command1(int i) const { return Get<QPushButton>(PanelControl::Command1, i); }
    QLabel* Label5() const { return Get<QLabel>(PanelControl::Label5); }
    QLabel* Label6() const { return Get<QLabel>(PanelControl::Label6); }
    QLabel* Label7() const { return Get<QLabel>(PanelControl::Label7); }
    QListWidget* List2(int i) const { return Get<QListWidget>(PanelControl::List2, i); }
    QWidget* Picture1() const { return Get<QWidget>(PanelControl::Picture1); }
    QListWidget* List3(int i) const { return Get<QListWidget>(PanelControl::List3, i); }
    // A push button despite its name, as are Option4 and Check4; the class asked for here must fit
    // the widget in the table, or the lookup ends the run.
    QPushButton* Check1() const { return Get<QPushButton>(PanelControl::Check1); }
    WrapButton* Command2(int i) const { return Get<WrapButton>(PanelControl::Command2, i); }
    QGroupBox* grpM_Tape() const { return Get<QGroupBox>(PanelControl::grpM_Tape); }
    QPushButton* cmdTapeBack() const { return Get<QPushButton>(PanelControl::cmdTapeBack); }
    QPushButton* cmdTapeNext() const { return Get<QPushButton>(PanelControl::cmdTapeNext); }
    QPushButton* cmdTapeStop() const { return Get<QPushButton>(PanelControl::cmdTapeStop); }
    QPushButton* cmdTapeSet() const { return Get<QPushButton>(PanelControl::cmdTapeSet); }
    QGroupBox* Frame2() const { return Get<QGroupBox>(PanelControl::Frame2); }
    QPushButton* Option4(int i) const { return Get<QPushButton>(PanelControl::Option4, i); }
    QFrame* Frame6() const { return Get<QFrame>(PanelControl::Frame6); }
    QLabel* Label3(int i) const { return Get<QLabel>(PanelControl::Label3, i); }
    HScrollBar* HScroll1(int i) const { return Get<HScrollBar>(PanelControl::HScroll1, i); }
    QLabel* Label1(int i) const { return Get<QLabel>(PanelControl::Label1, i); }
    QCheckBox* Check2() const { return Get<QCheckBox>(PanelControl::Check2); }
    QPushButton* Command4() const { return Get<QPushButton>(PanelControl::Command4); }
    QPushButton* Command8() const { return Get<QPushButton>(PanelControl::Command8); }
    QPushButton* Check4() const { return Get<QPushButton>(PanelControl::Check4); }
    QLabel* Label4() const { return Get<QLabel>(PanelControl::Label4); }
    PreviewBox* picSeirikenPrev() const { return Get<PreviewBox>(PanelControl::picSeirikenPrev); }
    QComboBox* Combo1() const { return Get<QComboBox>(PanelControl::Combo1); }

private:
    // Index -1 stands for a control that has no index: Label9() looks up (Label9, -1), Command2(1)
    // looks up (Command2, 1). Indexes are passed on unchecked.
    template <class T> T* Get(PanelControl id, int index = -1) const
    {
        T* w = controls_.Get<T>(id, index);
        // qFatal ends the whole test program, not just the running case, so callers use the result
        // without a null check.
        if (!w)
            qFatal("panel control %s(%d) is missing or of another kind", qPrintable(PanelControlName(id)),
                index);
        return w;
    }

    const ControlSet& controls_;
};

// Made for use within one expression, as in Widgets(panel).Command2(1)->click(): the temporary
// lasts until the statement ends, and the widget pointer does not depend on it.
inline PanelWidgets Widgets(const frmCtl& panel)
{
    return PanelWidgets(panel);
}
