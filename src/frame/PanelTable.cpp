/*
 * Builds the operation panel as a list of rows, one for each control, measured in twips.
 * PanelTable hands one table to five builders in turn, and each appends its part. Rows refer to
 * their parent by a string key: name and index, as in "Frame1(1)", or the bare name for a control
 * without an index. The order of the rows is part of the layout, because several controls overlap.
 */
#include "frame/PanelTable.h"

using namespace Qt::StringLiterals;

namespace {

using K = ControlKind;
using ControlBuilder::Row;

const QString kGothic = u"ＭＳ ゴシック"_s;
const QString kPGothic = u"ＭＳ Ｐゴシック"_s;
// Colours hold red in the lowest byte, then green, then blue: 0x000080FF is red 255, green 128,
// blue 0.
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kBlack = 0x000000;
constexpr quint32 kYellow = 0x0000FFFF;
constexpr quint32 kOrange = 0x000080FF;

const QString kFrameTip = u"キーパッドと数字リストの切り替え: 空いた所をダブルクリック (F)"_s;
const QString kResetTip = u"系統設定 (Enter)"_s;

// The entries run from "0" to "9", so an entry's position in a wheel equals the digit it shows.
QStringList Digits()
{
    QStringList out;
    for (int d = 0; d <= 9; ++d)
        out << QString::number(d);
    return out;
}

// The keypad frame: two displays in a box, the keys and the reset button.
void KeypadFrame(ControlTable& t)
{
    // Index 1 is the keypad and index 0 the digit list, on the same rectangle, so the two are
    // alternatives. CtrlDataInfo::InputFrame counts the other way round: 0 there means the keypad.
    t.push_back(Row(K::Custom, u"Frame1"_s, 1, {}, QRect(30, -60, 1995, 2625)).Back(kBlack).Tip(kFrameTip));
    // Must match the name and index of the frame's row, or the children lose their parent.
    const QString p = u"Frame1(1)"_s;
    t.push_back(Row(K::Label, u"Label9"_s, -1, p, QRect(255, 165, 1545, 330)).Fore(kWhite).Border());
    const QRect displays[3]
        = { QRect(225, 180, 810, 315), QRect(1125, 180, 150, 150), QRect(1290, 180, 465, 270) };
    // Label2(1) is the fixed dash between the two displays, which start empty.
    for (int i = 0; i < 3; ++i)
        t.push_back(Row(K::Label, u"Label2"_s, i, p, displays[i], i == 1 ? u"-"_s : QString())
                        .Font(kGothic, 14.25)
                        .Fore(kOrange));

    const int keyLeft[3] = { 330, 810, 1290 };
    const int keyTop[3] = { 570, 975, 1395 }; // 7 8 9 / 4 5 6 / 1 2 3
    // Indexes 0 to 9 are the digits themselves, 10 and 11 the two word keys to the right of 0. Key
    // 7 gets column (7 - 1) % 3 = 0 and row (9 - 7) / 3 = 0, the top left; key 3 gets column 2 and
    // row (9 - 3) / 3 = 2, the right end of the lowest row of the block.
    for (int i = 0; i < 12; ++i) {
        QRect r;
        if (i >= 1 && i <= 9)
            r = QRect(keyLeft[(i - 1) % 3], keyTop[(9 - i) / 3], 450, 390);
        else if (i == 0)
            r = QRect(330, 1815, 450, 405);
        else
            r = QRect(i == 10 ? 810 : 1290, 1815, 450, 390);
        const QString caption = i < 10 ? QString::number(i) : i == 10 ? u"系統"_s : u"区間"_s;
        ControlRow key = Row(K::Button, u"CommandButton1"_s, i, p, r, caption)
                             .Font(kPGothic, i < 10 ? 15.75 : 8.25, true)
                             .Fore(kBlack)
                             .Back(i < 10 ? 0x00E0E0E0 : kYellow);
        if (i == 10)
            key.Tip(u"系統の入力 (R)"_s);
        if (i == 11)
            key.Tip(u"区間の入力 (S)"_s);
        t.push_back(key);
    }
    // Each reset button has the index of its frame: Command1(1) here, Command1(0) in Frame1(0).
    t.push_back(
        Row(K::Button, u"Command1"_s, 1, p, QRect(330, 2250, 1380, 315), u"リセット"_s).Tip(kResetTip));
}

// The digit-list frame: five route wheels, three section wheels and reset.
void ListFrame(ControlTable& t)
{
    t.push_back(Row(K::Custom, u"Frame1"_s, 0, {}, QRect(30, -60, 1995, 2625)).Back(kBlack).Tip(kFrameTip));
    const QString p = u"Frame1(0)"_s;
    t.push_back(Row(K::Label, u"Label5"_s, -1, p, QRect(225, 255, 1530, 375), u"系統設定"_s)
                    .Font(kPGothic, 14.25)
                    .Fore(kWhite));
    t.push_back(Row(K::Label, u"Label6"_s, -1, p, QRect(240, 705, 735, 210), u"系　統"_s).Fore(kWhite));
    t.push_back(Row(K::Label, u"Label7"_s, -1, p, QRect(1425, 705, 495, 210), u"区間"_s).Fore(kWhite));
    // The wheels are 465 wide but only 195 apart, so each covers the right-hand 270 of the one
    // before it. They have to be added from left to right for the left 195 of each to stay
    // visible.
    const int routeLeft[5] = { 90, 285, 480, 675, 870 };
    for (int i = 0; i < 5; ++i)
        t.push_back(Row(K::ListBox, u"List2"_s, i, p, QRect(routeLeft[i], 915, 465, 315))
                        .Font(kGothic, 12.75)
                        .Items(Digits()));
    // Lies over the last route wheel, which runs from 870 to 870 + 465 = 1335. This strip covers
    // it from 1065 and List3(0) from 1230, which leaves 195 visible, as with the other four. It
    // must therefore come after List2.
    t.push_back(Row(K::Picture, u"Picture1"_s, -1, p, QRect(1065, 825, 165, 465)).Back(kBlack));
    // At 225 wide and 240 apart these wheels do not overlap; 15 twips stay free between them.
    const int sectionLeft[3] = { 1230, 1470, 1710 };
    for (int i = 0; i < 3; ++i)
        t.push_back(Row(K::ListBox, u"List3"_s, i, p, QRect(sectionLeft[i], 915, 225, 315))
                        .Font(kGothic, 12.75)
                        .Items(Digits()));
    t.push_back(
        Row(K::Button, u"Command1"_s, 0, p, QRect(105, 1455, 1845, 315), u"リセット"_s).Tip(kResetTip));
}

// Display clear, the step buttons and the tape group.
void MiddleColumn(ControlTable& t)
{
    // Every control in this column starts disabled and answers no click until it is enabled from
    // elsewhere.
    t.push_back(
        Row(K::ToggleButton, u"Check1"_s, -1, {}, QRect(2130, 75, 1275, 375), u"表示消去"_s).Disabled());
    t.push_back(Row(K::Custom, u"Command2"_s, 0, {}, QRect(2070, 495, 645, 750), u"データ戻し"_s)
                    .Fore(kBlack)
                    .Back(kYellow)
                    .Tip(u"データ戻し (← / PageUp)"_s)
                    .Disabled());
    t.push_back(Row(K::Custom, u"Command2"_s, 1, {}, QRect(2730, 495, 690, 750), u"データ送り"_s)
                    .Fore(kBlack)
                    .Back(kYellow)
                    .Tip(u"データ送り (→ / PageDown / Space)"_s)
                    .Disabled());

    t.push_back(
        Row(K::Frame, u"grpM_Tape"_s, -1, {}, QRect(2085, 1260, 1290, 1275), u"音合使用不可"_s).Disabled());
    // Child rectangles count from the parent's corner: a left of 90 in this group lies at 2085 +
    // 90 = 2175 on the panel.
    const QString g = u"grpM_Tape"_s;
    t.push_back(Row(K::Button, u"cmdTapeBack"_s, -1, g, QRect(90, 270, 540, 450), u"戻し"_s).Disabled());
    t.push_back(Row(K::Button, u"cmdTapeNext"_s, -1, g, QRect(660, 270, 540, 450), u"送り"_s).Disabled());
    t.push_back(Row(K::Button, u"cmdTapeStop"_s, -1, g, QRect(90, 780, 540, 390), u"■"_s).Disabled());
    t.push_back(Row(K::Button, u"cmdTapeSet"_s, -1, g, QRect(660, 780, 540, 390), u"調整"_s).Disabled());
}

// Backlight, scroller bars and late-night box, settings and version.
void RightColumn(ControlTable& t)
{
    t.push_back(Row(K::Frame, u"Frame2"_s, -1, {}, QRect(3465, 60, 1695, 720), u"バックライト"_s));
    const QString light[3] = { u"OFF"_s, u"ON1"_s, u"ON2"_s };
    const quint32 lightFore[3] = { kBlack, 0x000000FF, 0x00FF0000 }; // black, red, blue
    // The left edges are 90, 615 and 1140; the last button ends at 1620, within the frame's width
    // of 1695.
    for (int i = 0; i < 3; ++i)
        t.push_back(
            Row(K::PushRadio, u"Option4"_s, i, u"Frame2"_s, QRect(90 + i * 525, 240, 480, 390), light[i])
                .Font({}, 0, true)
                .Fore(lightFore[i]));

    t.push_back(Row(K::PlainFrame, u"Frame6"_s, -1, {}, QRect(3450, 780, 1725, 1410)).Back(kBlack));
    const QString f = u"Frame6"_s;
    const QString barTip = u"停名のスクロール（停名表示器の表示・非表示は T）"_s;
    t.push_back(Row(K::Label, u"Label3"_s, 0, f, QRect(60, 150, 945, 240), u"ｽｸﾛｰﾙ速度"_s).Fore(kWhite));
    t.push_back(Row(K::Label, u"Label3"_s, 1, f, QRect(60, 645, 945, 240), u"ｽｸﾛｰﾙ間隔"_s).Fore(kWhite));
    t.push_back(Row(K::Custom, u"HScroll1"_s, 0, f, QRect(120, 405, 1440, 180)).Tip(barTip));
    // Label1 shows the value of the bar with the same index. The start texts "1" and "0" equal the
    // defaults of ScrollSpeed and ScrollWait in CtrlDataInfo, so change them together.
    t.push_back(
        Row(K::Label, u"Label1"_s, 0, f, QRect(1050, 135, 570, 240), u"1"_s).Fore(0x0080C0FF).Border());
    t.push_back(Row(K::Custom, u"HScroll1"_s, 1, f, QRect(135, 900, 1410, 180)).Tip(barTip));
    t.push_back(
        Row(K::Label, u"Label1"_s, 1, f, QRect(1050, 615, 570, 240), u"0"_s).Fore(0x0080C0FF).Border());
    t.push_back(Row(K::CheckBox, u"Check2"_s, -1, f, QRect(105, 1125, 1515, 270), u"深夜料金"_s)
                    .Fore(0x00C0FFFF)
                    .Back(0x00800000));

    // Disabled until an options dialog is installed.
    t.push_back(Row(K::Button, u"Command4"_s, -1, {}, QRect(3450, 2250, 840, 300), u"設定..."_s).Disabled());
    t.push_back(Row(K::Button, u"Command8"_s, -1, {}, QRect(4290, 2250, 870, 300), u"ﾊﾞｰｼﾞｮﾝ"_s));
}

// The preview toggle and the fold-out preview.
void Preview(ControlTable& t)
{
    // The toggle reaches over the backlight frame, which ends at 3465 + 1695 = 5160 while the
    // toggle starts at 4935. It stays on top because this builder runs after RightColumn.
    t.push_back(Row(K::ToggleButton, u"Check4"_s, -1, {}, QRect(4935, 45, 330, 300), u">>"_s)
                    .Tip(u"整理券プレビューを開きます"_s));
    // The preview's controls start at 5370 or further right, beyond the toggle's right edge at
    // 4935 + 330 = 5265, so a panel cut off between the two hides the preview and nothing else.
    t.push_back(
        Row(K::Label, u"Label4"_s, -1, {}, QRect(5370, 135, 2000, 240), u"整理券プレビュー"_s).Fore(kWhite));
    t.push_back(Row(K::Custom, u"picSeirikenPrev"_s, -1, {}, QRect(5415, 390, 3375, 1710)));
    t.push_back(Row(K::ComboBox, u"Combo1"_s, -1, {}, QRect(5430, 2160, 3360, 300)));
}

} // namespace

ControlTable PanelTable()
{
    ControlTable t;
    KeypadFrame(t);
    ListFrame(t);
    MiddleColumn(t);
    RightColumn(t);
    Preview(t);
    return t;
}
