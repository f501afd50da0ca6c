/*
 * Keeps the table that ties each panel key to its written form, its description and its key
 * sequences. MakeRows builds it once, PanelKeys hands it out, KeyRow finds a single row and KeyTip
 * turns that row into tooltip text.
 */
#include "frame/PanelKeys.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Position i holds Ctrl+(i+1), in the order of the speeds in the row's description: position 3 is
// Ctrl+4, for ×10.
QList<QKeySequence> RideSpeedKeys()
{
    QList<QKeySequence> keys;
    for (int i = 0; i < 6; ++i)
        keys << QKeySequence(Qt::CTRL | (Qt::Key_1 + i));
    return keys;
}

// Qt marks keypad presses with KeypadModifier, so each digit is listed in both forms. Digit d sits
// at positions 2d and 2d+1, for example 7 at 14 and 15.
QList<QKeySequence> DigitKeys()
{
    QList<QKeySequence> keys;
    for (int d = 0; d <= 9; ++d) {
        keys << QKeySequence(Qt::Key_0 + d);
        keys << QKeySequence(Qt::KeypadModifier | (Qt::Key_0 + d));
    }
    return keys;
}

std::vector<PanelKeyRow> MakeRows()
{
    using K = PanelKey;
    // The written key and its sequences are separate entries, so a changed shortcut needs both
    // changed. Some keys need several sequences: on many layouts plus is typed as Shift with the
    // equals key, hence Ctrl+= for zooming in, and Enter differs between the main block and the
    // keypad.
    return {
        { K::Digits, u"0 … 9"_s, u"数字キー（テンキーも）。数字リストにフォーカスがあるときはその数字"_s,
            DigitKeys() },
        { K::Route, u"R"_s, u"系統の入力"_s, { QKeySequence(Qt::Key_R) } },
        { K::Section, u"S"_s, u"区間の入力"_s, { QKeySequence(Qt::Key_S) } },
        { K::Reset, u"Enter"_s, u"系統設定"_s,
            { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                QKeySequence(Qt::KeypadModifier | Qt::Key_Return),
                QKeySequence(Qt::KeypadModifier | Qt::Key_Enter) } },
        { K::Forward, u"→ / PageDown / Space"_s, u"データ送り"_s,
            { QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Space) } },
        { K::Back, u"← / PageUp"_s, u"データ戻し"_s,
            { QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_PageUp) } },
        { K::SwitchFrame, u"F"_s, u"キーパッドと数字リストの切り替え"_s, { QKeySequence(Qt::Key_F) } },
        { K::StopNames, u"T"_s, u"停名表示器の表示・非表示"_s, { QKeySequence(Qt::Key_T) } },
        { K::RouteImporter, u"I"_s, u"路線データの取り込み"_s, { QKeySequence(Qt::Key_I) } },
        { K::RouteEditor, u"E"_s, u"運賃表の編集"_s, { QKeySequence(Qt::Key_E) } },
        { K::TapeNext, u"N"_s, u"放送を送る"_s, { QKeySequence(Qt::Key_N) } },
        { K::TapeBack, u"B"_s, u"放送を戻す"_s, { QKeySequence(Qt::Key_B) } },
        { K::TapeStop, u"Esc"_s, u"放送を止める"_s, { QKeySequence(Qt::Key_Escape) } },
        { K::TapeSet, u"A"_s, u"音声の調節"_s, { QKeySequence(Qt::Key_A) } },
        { K::RideWindow, u"U"_s, u"「運行」ウィンドウ（時刻表どおりの運行）"_s, { QKeySequence(Qt::Key_U) } },
        { K::RideStart, u"G"_s, u"運行の開始"_s, { QKeySequence(Qt::Key_G) } },
        { K::RidePause, u"P"_s, u"運行の一時停止・再開"_s, { QKeySequence(Qt::Key_P) } },
        { K::RideStop, u"X"_s, u"運行終了"_s, { QKeySequence(Qt::Key_X) } },
        { K::RideSpeed, u"Ctrl+1 … Ctrl+6"_s, u"運行の速さ ×1, ×2, ×5, ×10, ×30, ×60"_s, RideSpeedKeys() },
        { K::RideClock, u"C"_s, u"時計つき（運賃表示器の時計の表示・非表示）"_s,
            { QKeySequence(Qt::Key_C) } },
        { K::ZoomIn, u"Ctrl++"_s, u"運賃表示器の拡大"_s,
            { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Plus),
                QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus) } },
        { K::ZoomOut, u"Ctrl+-"_s, u"運賃表示器の縮小"_s,
            { QKeySequence(Qt::CTRL | Qt::Key_Minus),
                QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus) } },
        { K::ZoomReset, u"Ctrl+0"_s, u"運賃表示器を等倍 (100 %) に"_s,
            { QKeySequence(Qt::CTRL | Qt::Key_0),
                QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_0) } },
        { K::FullScreen, u"F11"_s, u"運賃表示器の全画面表示と戻し"_s, { QKeySequence(Qt::Key_F11) } },
        { K::Help, u"F1"_s, u"このキーの一覧と説明書の場所"_s, { QKeySequence(Qt::Key_F1) } },
    };
}

} // namespace

const std::vector<PanelKeyRow>& PanelKeys()
{
    // Built at the first call and kept until the program ends, so references to its rows stay
    // valid.
    static const std::vector<PanelKeyRow> rows = MakeRows();
    return rows;
}

const PanelKeyRow& KeyRow(PanelKey id)
{
    const auto& rows = PanelKeys();
    const auto it = std::find_if(rows.begin(), rows.end(), [id](const PanelKeyRow& r) { return r.id == id; });
    // Every PanelKey must have a row in MakeRows, so a new enumerator needs one too. Only debug
    // builds check this.
    Q_ASSERT(it != rows.end());
    return *it;
}

QString KeyTip(PanelKey id)
{
    const PanelKeyRow& row = KeyRow(id);
    // For StopNames this gives "停名表示器の表示・非表示 (T)".
    return row.does + u" ("_s + row.keys + u')';
}
