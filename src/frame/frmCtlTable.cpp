/*
 * Describes the driver's panel as rows of data instead of widget code. frmCtlTable starts with an
 * empty table and passes it to three builders in turn: the keypad frame, the digit-list frame and
 * the rest of the panel. They append rows through the local Row, which takes the name from the
 * control's id and stamps the id on the row. Boxes are in twips within the parent the row names;
 * an empty parent means the panel itself. Tooltips that mention keys read them from the key table,
 * so they follow a change made there.
 */
#include "frame/frmCtlTable.h"

#include "frame/PanelKeys.h"

using namespace Qt::StringLiterals;
using K = ControlKind;
using P = PanelControl;

QString PanelControlName(PanelControl id)
{
    // Must stay in the order of PanelControl, because the id is used directly as the index: Label2
    // is 2 and gives names[2]. The assert below compares only the count, so two swapped names
    // would still compile and mislabel their rows.
    static const QString names[]
        = { u"Frame1"_s, u"Label9"_s, u"Label2"_s, u"CommandButton1"_s, u"Command1"_s, u"Label5"_s,
              u"Label6"_s, u"Label7"_s, u"List2"_s, u"Picture1"_s, u"List3"_s, u"Check1"_s, u"Command2"_s,
              u"grpM_Tape"_s, u"cmdTapeBack"_s, u"cmdTapeNext"_s, u"cmdTapeStop"_s, u"cmdTapeSet"_s,
              u"Frame2"_s, u"Option4"_s, u"Frame6"_s, u"Label3"_s, u"HScroll1"_s, u"Label1"_s, u"Check2"_s,
              u"Command4"_s, u"Command8"_s, u"Check4"_s, u"Label4"_s, u"picSeirikenPrev"_s, u"Combo1"_s };
    static_assert(std::size(names) == static_cast<size_t>(PanelControl::Combo1) + 1);
    return names[static_cast<size_t>(id)];
}

namespace {

// A row named by its id.
ControlRow Row(ControlKind kind, PanelControl id, int index, const QString& parent, const QRect& twips,
    const QString& caption = QString())
{
    // An index of 0 or more marks a member of a control array, -1 a single control. Members share
    // id and name, so a row is identified only by id and index together: both reset buttons are
    // Command1, 0 on the digit lists and 1 on the keypad.
    ControlRow row = ControlBuilder::Row(kind, PanelControlName(id), index, parent, twips, caption);
    row.id = static_cast<int>(id);
    return row;
}

// The stop-name window shares the scroller's bars, so their tooltip names its key.
QString ScrollTip()
{
    const PanelKeyRow& key = KeyRow(PanelKey::StopNames);
    return u"停名のスクロール（"_s + key.does + u"は "_s + key.keys + u"）"_s;
}

// These are set up by this file's static initialisation, unlike the names above, which are made at
// first use. Build the table after start-up, not from a static object in another file.
const QString kGothic = u"ＭＳ ゴシック"_s;
const QString kPGothic = u"ＭＳ Ｐゴシック"_s;
QString FrameTip()
{
    // The double-click and the SwitchFrame key do the same thing, so the action's text comes from
    // the key row and the key follows in brackets.
    const PanelKeyRow& key = KeyRow(PanelKey::SwitchFrame);
    return key.does + u": 空いた所をダブルクリック ("_s + key.keys + u")"_s;
}

// "設定..." names the keys of the windows it does not open itself.
QString OptionsTip()
{
    // One line for the button itself, then one line for each key in the braces, as "keys: what it
    // does", so three lines in all.
    QString tip = u"設定を開きます"_s;
    for (PanelKey id : { PanelKey::RouteImporter, PanelKey::RouteEditor })
        tip += u"\n"_s + KeyRow(id).keys + u": "_s + KeyRow(id).does;
    return tip;
}

// Items of the digit lists.
QStringList Digits()
{
    // Ten items from "0" to "9", so an item's position in the list equals its digit.
    QStringList out;
    for (int d = 0; d <= 9; ++d)
        out << QString::number(d);
    return out;
}

// Keypad frame: the two displays and the twelve keys.
void KeypadFrame(ControlTable& t)
{
    // Children name their parent as text, with the array index in brackets. It has to match the
    // name and index of the frame row pushed next.
    const QString f = u"Frame1(1)"_s;
    t.push_back(Row(K::Custom, P::Frame1, 1, QString(), QRect(30, -60, 1995, 2625))
                    .Back(0x000000)
                    .Tip(FrameTip())
                    .Named(u"キーパッド"_s));
    t.push_back(Row(K::Label, P::Label9, -1, f, QRect(255, 165, 1545, 330))
                    .Fore(0xFFFFFF)
                    .Border()
                    .Named(u"入力表示"_s));
    // Route digits right-aligned against the separator, section digits after it.
    const Qt::Alignment displayAlign[3]
        = { Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter };
    const QRect displays[3]
        = { QRect(225, 180, 810, 315), QRect(1125, 180, 150, 150), QRect(1290, 180, 465, 270) };
    // Named by what they show: "系統 12", "区間 3".
    const QString displayName[3] = { u"系統 %1"_s, u"区切り"_s, u"区間 %1"_s };
    // Only the separator gets its caption here; the route and section displays start empty. Their
    // names keep %1 as a placeholder for the digits shown.
    for (int i = 0; i < 3; ++i)
        t.push_back(Row(K::Label, P::Label2, i, f, displays[i], i == 1 ? u"-"_s : QString())
                        .Font(kGothic, 14.25)
                        .Fore(0x000080FF)
                        .Align(displayAlign[i])
                        .Named(displayName[i]));
    const int keyLeft[3] = { 330, 810, 1290 };
    const int keyTop[3] = { 570, 975, 1395 }; // rows 7 8 9 / 4 5 6 / 1 2 3
    for (int i = 0; i <= 11; ++i) {
        // Keys 1 to 9 count columns from the left and rows from the bottom. Key 7 has column 6 % 3
        // = 0 and row 2 / 3 = 0, the top left; key 1 has column 0 and row 8 / 3 = 2, the bottom
        // left. Key 0 and the two word keys share the row at 1815.
        QRect box;
        if (i >= 1 && i <= 9)
            box = QRect(keyLeft[(i - 1) % 3], keyTop[(9 - i) / 3], 450, 390);
        else if (i == 0)
            box = QRect(330, 1815, 450, 405);
        else
            box = QRect(i == 10 ? 810 : 1290, 1815, 450, 390);
        const QString caption = i < 10 ? QString::number(i) : i == 10 ? u"系統"_s : u"区間"_s;
        // Colours are 0x00BBGGRR, so 0x0000FFFF, full red and green, is yellow. It sets the two
        // word keys apart from the grey digits, and their smaller font lets two characters fit the
        // same width.
        ControlRow key = Row(K::Button, P::CommandButton1, i, f, box, caption)
                             .Font(kPGothic, i < 10 ? 15.75 : 8.25, true)
                             .Back(i < 10 ? 0x00E0E0E0 : 0x0000FFFF)
                             .Fore(0x000000);
        if (i == 10)
            key.Tip(KeyTip(PanelKey::Route));
        if (i == 11)
            key.Tip(KeyTip(PanelKey::Section));
        t.push_back(key);
    }
    t.push_back(Row(K::Button, P::Command1, 1, f, QRect(330, 2250, 1380, 315), u"リセット"_s)
                    .SystemLook()
                    .Tip(KeyTip(PanelKey::Reset)));
}

// Digit-list frame: route and section digit lists and their reset button.
void ListFrame(ControlTable& t)
{
    const QString f = u"Frame1(0)"_s;
    t.push_back(Row(K::Custom, P::Frame1, 0, QString(), QRect(30, -60, 1995, 2625))
                    .Back(0x000000)
                    .Tip(FrameTip())
                    .Named(u"数字リスト"_s));
    t.push_back(Row(K::Label, P::Label5, -1, f, QRect(225, 255, 1530, 375), u"系統設定"_s)
                    .Font(kPGothic, 14.25)
                    .Fore(0xFFFFFF)
                    .Align(Qt::AlignCenter));
    t.push_back(Row(K::Label, P::Label6, -1, f, QRect(240, 705, 735, 210), u"系　統"_s).Fore(0xFFFFFF));
    t.push_back(Row(K::Label, P::Label7, -1, f, QRect(1425, 705, 495, 210), u"区間"_s).Fore(0xFFFFFF));
    // The lists are 465 wide but only 195 apart, so neighbouring boxes overlap by 270 twips. A
    // change to the step or the width changes how much of each list is covered.
    const int routeLeft[5] = { 90, 285, 480, 675, 870 };
    // Here %1 is filled at once, counting from 1: index 0 is named as the first digit from the
    // left.
    for (int i = 0; i < 5; ++i)
        t.push_back(Row(K::ListBox, P::List2, i, f, QRect(routeLeft[i], 915, 465, 315))
                        .Font(kGothic, 12.75)
                        .Items(Digits())
                        .SystemLook()
                        .Named(u"系統の左から%1桁目"_s.arg(i + 1)));
    // Spans 1065 to 1230: it begins one 195-twip step after the fifth route list and ends where
    // the first section list starts.
    t.push_back(
        Row(K::Picture, P::Picture1, -1, f, QRect(1065, 825, 165, 465)).Back(0x000000).Named(u"区切り"_s));
    const int sectionLeft[3] = { 1230, 1470, 1710 };
    for (int i = 0; i < 3; ++i)
        t.push_back(Row(K::ListBox, P::List3, i, f, QRect(sectionLeft[i], 915, 225, 315))
                        .Font(kGothic, 12.75)
                        .Items(Digits())
                        .SystemLook()
                        .Named(u"区間の左から%1桁目"_s.arg(i + 1)));
    t.push_back(Row(K::Button, P::Command1, 0, f, QRect(105, 1455, 1845, 315), u"リセット"_s)
                    .SystemLook()
                    .Tip(KeyTip(PanelKey::Reset)));
}

void RightSide(ControlTable& t)
{
    // Rows marked Disabled start greyed out and wait for the panel's setters, such as
    // SetClearEnabled for this one and SetStepButtonsEnabled for the two below.
    t.push_back(Row(K::ToggleButton, P::Check1, -1, QString(), QRect(2130, 75, 1275, 375), u"表示消去"_s)
                    .SystemLook()
                    .Disabled());
    t.push_back(Row(K::Custom, P::Command2, 0, QString(), QRect(2070, 495, 645, 750), u"データ戻し"_s)
                    .SystemLook()
                    .Back(0x0000FFFF)
                    .Fore(0x000000)
                    .Tip(KeyTip(PanelKey::Back))
                    .Disabled());
    t.push_back(Row(K::Custom, P::Command2, 1, QString(), QRect(2730, 495, 690, 750), u"データ送り"_s)
                    .SystemLook()
                    .Back(0x0000FFFF)
                    .Fore(0x000000)
                    .Tip(KeyTip(PanelKey::Forward) + u"。時刻表どおりの運行は「運行」ウィンドウ ("_s
                        + KeyRow(PanelKey::RideWindow).keys + u')')
                    .Disabled());

    const QString tape = u"grpM_Tape"_s;
    // The group and its four buttons are disabled separately. In Qt a child disabled on its own
    // stays so when its parent is enabled, so enabling the group alone does not free the buttons.
    t.push_back(Row(K::Frame, P::grpM_Tape, -1, QString(), QRect(2085, 1260, 1290, 1275), u"音合使用不可"_s)
                    .SystemLook()
                    .Disabled());
    t.push_back(Row(K::Button, P::cmdTapeBack, -1, tape, QRect(90, 270, 540, 450), u"戻し"_s).Disabled());
    t.push_back(Row(K::Button, P::cmdTapeNext, -1, tape, QRect(660, 270, 540, 450), u"送り"_s).Disabled());
    t.push_back(Row(K::Button, P::cmdTapeStop, -1, tape, QRect(90, 780, 540, 390), u"■"_s)
                    .Disabled()
                    .Named(u"放送停止"_s));
    t.push_back(Row(K::Button, P::cmdTapeSet, -1, tape, QRect(660, 780, 540, 390), u"調整"_s).Disabled());

    t.push_back(
        Row(K::Frame, P::Frame2, -1, QString(), QRect(3465, 60, 1695, 720), u"バックライト"_s).SystemLook());
    const QString lightCaption[3] = { u"OFF"_s, u"ON1"_s, u"ON2"_s };
    // Blue is the high byte: 0x0000FF draws ON1 in red and 0xFF0000 draws ON2 in blue.
    const quint32 lightColour[3] = { 0x000000, 0x0000FF, 0xFF0000 };
    for (int i = 0; i < 3; ++i)
        t.push_back(
            Row(K::PushRadio, P::Option4, i, u"Frame2"_s, QRect(90 + i * 525, 240, 480, 390), lightCaption[i])
                .Fore(lightColour[i])
                .Bold());

    const QString f6 = u"Frame6"_s;
    t.push_back(Row(K::PlainFrame, P::Frame6, -1, QString(), QRect(3450, 780, 1725, 1410))
                    .Back(0x000000)
                    .Named(u"スクロールと深夜料金"_s));
    t.push_back(Row(K::Label, P::Label3, 0, f6, QRect(60, 150, 945, 240), u"ｽｸﾛｰﾙ速度"_s).Fore(0xFFFFFF));
    t.push_back(Row(K::Label, P::Label3, 1, f6, QRect(60, 645, 945, 240), u"ｽｸﾛｰﾙ間隔"_s).Fore(0xFFFFFF));
    // The bars run backwards (2000 at the left): named with the value their label shows.
    t.push_back(Row(K::Custom, P::HScroll1, 0, f6, QRect(120, 405, 1440, 180))
                    .SystemLook()
                    .Tip(ScrollTip())
                    .Named(u"ｽｸﾛｰﾙ速度 %1"_s));
    t.push_back(Row(K::Custom, P::HScroll1, 1, f6, QRect(135, 900, 1410, 180))
                    .SystemLook()
                    .Tip(ScrollTip())
                    .Named(u"ｽｸﾛｰﾙ間隔 %1"_s));
    t.push_back(Row(K::Label, P::Label1, 0, f6, QRect(1050, 135, 570, 240), u"1"_s)
                    .Named(u"ｽｸﾛｰﾙ速度の値 %1"_s)
                    .Fore(0x0080C0FF)
                    .Border()
                    .Align(Qt::AlignRight | Qt::AlignVCenter));
    t.push_back(Row(K::Label, P::Label1, 1, f6, QRect(1050, 615, 570, 240), u"0"_s)
                    .Named(u"ｽｸﾛｰﾙ間隔の値 %1"_s)
                    .Fore(0x0080C0FF)
                    .Border()
                    .Align(Qt::AlignRight | Qt::AlignVCenter));
    t.push_back(Row(K::CheckBox, P::Check2, -1, f6, QRect(105, 1125, 1515, 270), u"深夜料金"_s)
                    .Back(0x00800000)
                    .Fore(0x00C0FFFF));

    t.push_back(Row(K::Button, P::Command4, -1, QString(), QRect(3450, 2250, 840, 300), u"設定..."_s)
                    .SystemLook()
                    .Tip(OptionsTip())
                    .Disabled()); // until an options dialog is installed
    t.push_back(
        Row(K::Button, P::Command8, -1, QString(), QRect(4290, 2250, 870, 300), u"ﾊﾞｰｼﾞｮﾝ"_s).SystemLook());
    // Overlaps the right end of Frame2 (x 4935 to 5160). Qt puts a sibling created later on top,
    // so keep this row after Frame2's.
    t.push_back(Row(K::ToggleButton, P::Check4, -1, QString(), QRect(4935, 45, 330, 300), u">>"_s)
                    .SystemLook()
                    .Tip(u"整理券プレビューを開きます"_s)
                    .Named(u"整理券プレビュー"_s));

    // The preview controls lie beyond the folded panel. Its client width is 5385 - 90 = 5295
    // twips, and this label starts at 5370. Unfolded it is 9000 - 90 = 8910, which holds the
    // picture and the company list, both ending at 8790.
    t.push_back(Row(K::Label, P::Label4, -1, QString(), QRect(5370, 135, 2000, 240), u"整理券プレビュー"_s)
                    .Fore(0xFFFFFF));
    t.push_back(Row(K::Custom, P::picSeirikenPrev, -1, QString(), QRect(5415, 390, 3375, 1710))
                    .Named(u"整理券の見本"_s));
    t.push_back(Row(K::ComboBox, P::Combo1, -1, QString(), QRect(5430, 2160, 3360, 300))
                    .SystemLook()
                    .Named(u"整理券の会社"_s));
}

} // namespace

ControlTable frmCtlTable()
{
    ControlTable t;
    // Both input frames have the same box, so the order decides which shows when widgets are made
    // row by row: the keypad comes first and lies behind the digit lists, as inputFrame_ = 1
    // expects at start.
    KeypadFrame(t);
    ListFrame(t);
    RightSide(t);
    return t;
}
