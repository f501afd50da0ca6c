#pragma once
// What the windows ask of the program around them, handed to their
// constructors. The base class is a window on its own (as in tests): no
// options dialog, no shut-down steps, no stop-name window, a plain move, and
// the resource library's boxes.
#include <QByteArray>
#include <QPoint>

class M_Degit;
class QWidget;

class PanelHost {
public:
    virtual ~PanelHost() = default;
    // The one host of a panel on its own.
    static PanelHost& Standalone();

    // "設定...": the options dialog, modal.
    virtual void ShowOptions() { }
    // "ﾊﾞｰｼﾞｮﾝ": the version box with its code page 932 text.
    virtual void ShowVersion(QWidget& panel, const QByteArray& text);
    // After the close is confirmed, before ShutDown: false keeps the program
    // running (a window with unsaved work was asked, and the user cancelled).
    virtual bool MayShutDown() { return true; }
    // The steps after a confirmed close.
    virtual void ShutDown() { }
    // The key T: shows or hides the stop-name window.
    virtual void ToggleStopNameWindow() { }
    // The key I: the window "路線データの取り込み", made at its first use.
    virtual void ShowRouteImporter() { }
    // The key E: the window "運賃表の編集", made at its first use.
    virtual void ShowRouteEditor() { }
    // Ctrl++, Ctrl+- and Ctrl+0: the board one zoom step larger (+1),
    // smaller (-1) or at 100 % (0).
    virtual void ZoomBoard(int /*direction*/) { }
    // F11: the board alone on a whole screen, or back.
    virtual void ToggleFullScreen() { }
    // The panel's frame to a restored place in pixels.
    virtual void PlacePanel(QWidget& panel, QPoint at);
};

// The driver's own moves of the board, told just before they are made: a
// timetable ride pauses for them, so it never steps a stop the driver has.
class IDriverMoves {
public:
    virtual ~IDriverMoves() = default;
    // Nobody listens (a panel on its own).
    static IDriverMoves& None();
    // "データ送り", "データ戻し", or the tape stepping the board.
    virtual void SteppingByHand() = 0;
    // "リセット", an imported route set, a tried table shown or taken back.
    virtual void SettingRouteByHand() = 0;
};

class BoardHost {
public:
    virtual ~BoardHost() = default;
    static BoardHost& Standalone();

    // The per-cell settings dialog of a double-clicked cell: 1 when confirmed.
    virtual int ShowSetDlg(M_Degit& cell);
    // F11 and the board's menu: the board alone on a whole screen, or back.
    virtual void ToggleFullScreen() { }
    virtual bool FullScreen() const { return false; }
};
