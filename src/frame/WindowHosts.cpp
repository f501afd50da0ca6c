/*
 * Supplies the defaults for windows running on their own: one shared object per interface, made at
 * its first request, with a plain move, the library's dialogs and a listener that ignores the
 * driver's moves.
 */
#include "frame/WindowHosts.h"

#include "controls/widgets/M_Degit.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QWidget>

PanelHost& PanelHost::Standalone()
{
    static PanelHost host;
    return host;
}

void PanelHost::ShowVersion(QWidget& panel, const QByteArray& text)
{
    Call_dlg110(reinterpret_cast<Vor4Hwnd>(&panel), 1, text.constData());
}

void PanelHost::PlacePanel(QWidget& panel, QPoint at)
{
    panel.move(at);
}

BoardHost& BoardHost::Standalone()
{
    static BoardHost host;
    return host;
}

int BoardHost::ShowSetDlg(M_Degit& cell)
{
    return static_cast<int>(cell.ShowSetDlg());
}

IDriverMoves& IDriverMoves::None()
{
    // Both calls are pure virtual, so each needs an empty body here.
    class Nobody : public IDriverMoves {
    public:
        void SteppingByHand() override { }
        void SettingRouteByHand() override { }
    };
    static Nobody nobody;
    return nobody;
}
