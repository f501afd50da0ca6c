/*
 * Describes the options dialog as one flat list of rows, each with a control's kind, name, index,
 * parent, rectangle and caption; no widget is made here. frmOptionTable adds the window's own
 * rows, then the page functions append theirs to the same table. A row names its parent by full
 * name, such as Frame1(1) or Frame3, so a frame's row has to come before the rows inside it. Last,
 * each row gets the number of its name in kOptionNames. frmOption finds controls and settings by
 * these names and indexes, so renumbering a row changes what it works on.
 */
#include "settings/widgets/OptionTables.h"

using namespace Qt::StringLiterals;

namespace {

// Position n holds the name of the enumerator with value n, as OptionControlName reads it by that
// number. A new name goes to the same place here and in OptionControl.
const QString kOptionNames[] = { u"Option1"_s, u"Frame1"_s, u"Command4"_s, u"Label3"_s, u"Text2"_s,
    u"Command3"_s, u"Command10"_s, u"Frame6"_s, u"Option3"_s, u"txtSelectPanel"_s, u"Command6"_s, u"Check1"_s,
    u"Frame3"_s, u"Label4"_s, u"lblCommand5"_s, u"Command5"_s, u"Combo2"_s, u"Check2"_s, u"Label15"_s,
    u"Frame4"_s, u"Label12"_s, u"Label5"_s, u"Frame5"_s, u"lblCommand8"_s, u"Command8"_s, u"lblPreview"_s,
    u"M_Degit1"_s, u"Check3"_s, u"Combo4"_s, u"lblCombo4"_s, u"Label7"_s, u"lblCommand9"_s, u"Command9"_s,
    u"lblCombo3"_s, u"Combo3"_s, u"Check4"_s, u"lblSound"_s, u"txtSelectSound"_s, u"cmdSelectSound"_s,
    u"Frame2"_s, u"Frame8"_s, u"Frame9"_s, u"Option6"_s, u"Option7"_s, u"Option2"_s, u"Option5"_s,
    u"Label1"_s, u"Combo1"_s, u"chkUseSeiriPrev"_s, u"Frame10"_s, u"txtSeiriPlgDir"_s, u"Command1"_s,
    u"Command11"_s, u"lblPlginProperty"_s, u"List1"_s, u"lblPlginComment"_s, u"txtPlginComment"_s,
    u"Frame7"_s, u"Option4"_s, u"Label10"_s, u"Command7"_s };
// Takes Command7 as the last enumerator, so one added after it must replace it here. Only the
// counts are compared, not the order.
static_assert(std::size(kOptionNames) == static_cast<size_t>(OptionControl::Command7) + 1);

using K = ControlKind;
using ControlBuilder::Row;

// Gives the texts 1 to last, or an empty list when last is below 1. Position and number differ by
// one: in Numbers(126) position 0 reads 1 and position 125 reads 126. StoreBinding stores the
// position, not the number.
QStringList Numbers(int last)
{
    QStringList out;
    for (int i = 1; i <= last; ++i)
        out << QString::number(i);
    return out;
}

// Page 0: data folders.
void Page0(ControlTable& t)
{
    // Index 0 is the fare data and index 1 the broadcast data, for label, box, picker and opener
    // alike; frmOption's handlers find the folder's setting by it.
    const QString p = u"Frame1(0)"_s;
    t.push_back(Row(
        K::Label, u"Label3"_s, 0, p, QRect(240, 360, 7400, 255), u"運賃データ(*.hy3)のあるフォルダー："_s));
    t.push_back(
        Row(K::TextBox, u"Text2"_s, 0, p, QRect(240, 660, 6840, 315)).Named(u"運賃データのフォルダー"_s));
    t.push_back(Row(K::Button, u"Command3"_s, 0, p, QRect(7140, 660, 495, 315), u"..."_s));
    t.push_back(Row(K::Button, u"Command10"_s, 0, p, QRect(3540, 1050, 4095, 375),
        u"上記運賃データの場所をエクスプローラで開く"_s));
    t.push_back(Row(K::Label, u"Label3"_s, 1, p, QRect(240, 1800, 7400, 255),
        u"放送用データ(*****Tp.csv)のあるフォルダー："_s));
    t.push_back(
        Row(K::TextBox, u"Text2"_s, 1, p, QRect(240, 2100, 6840, 315)).Named(u"放送用データのフォルダー"_s));
    t.push_back(Row(K::Button, u"Command3"_s, 1, p, QRect(7140, 2100, 495, 315), u"..."_s));
    t.push_back(Row(K::Button, u"Command10"_s, 1, p, QRect(3540, 2490, 4095, 375),
        u"上記放送用データの場所をエクスプローラで開く"_s));
}

// One per-state picture frame of page 1: "built-in" and "user panel" radios,
// the file box and its picker.
void PanelFrame(ControlTable& t, int k, int top, const QString& caption, int builtIn, int user)
{
    // k numbers the frame, its file box and its picker. The radios have their own numbers within
    // Option3: the calls use 7 and 6, 3 and 2, 4 and 5, which with the two directly in Frame4 fill
    // 0 to 7.
    const QString frame = u"Frame6(%1)"_s.arg(k);
    t.push_back(
        Row(K::Frame, u"Frame6"_s, k, u"Frame4"_s, QRect(120, top, 3660, 900), caption).Disabled().Hidden());
    t.push_back(Row(K::Radio, u"Option3"_s, builtIn, frame, QRect(120, 270, 900, 255), u"内蔵"_s));
    t.push_back(Row(K::Radio, u"Option3"_s, user, frame, QRect(1080, 270, 2400, 255), u"ユーザーパネル"_s));
    t.push_back(Row(K::TextBox, u"txtSelectPanel"_s, k, frame, QRect(120, 540, 2900, 285))
                    .Named(caption + u"のパネル画像ファイル"_s));
    t.push_back(Row(K::Button, u"Command6"_s, k, frame, QRect(3060, 540, 480, 285), u"..."_s));
}

// Page 1: ticket-number labels and panel pictures.
void Page1(ControlTable& t)
{
    // Index -1 marks a control that is no array member; its full name is then the bare name, as
    // where Frame3 and Frame4 serve as parents below.
    const QString p = u"Frame1(1)"_s;
    t.push_back(
        Row(K::CheckBox, u"Check1"_s, -1, p, QRect(150, 300, 3700, 255), u"整理券番号自動表示機能を使用"_s));
    // Starts disabled to fit an unchecked Check1. Showing a stored 0 there emits no signal, so the
    // starting state has to be right by itself.
    t.push_back(Row(K::PlainFrame, u"Frame3"_s, -1, p, QRect(150, 600, 3700, 3240)).Disabled());
    const QString f3 = u"Frame3"_s;
    t.push_back(Row(K::Label, u"Label4"_s, 1, f3, QRect(90, 120, 3500, 255),
        u"整理券番号のバックライトカラー(文字色)"_s));
    const QString colourCaption[3] = { u"OFF："_s, u"ON1："_s, u"ON2："_s };
    for (int i = 0; i < 3; ++i) {
        t.push_back(
            Row(K::Label, u"lblCommand5"_s, i, f3, QRect(150 + i * 1170, 480, 570, 255), colourCaption[i]));
        t.push_back(Row(K::ColourButton, u"Command5"_s, i, f3, QRect(720 + i * 1170, 435, 450, 330))
                        .Named(u"整理券番号の文字色 "_s + colourCaption[i].chopped(1)));
    }
    t.push_back(Row(K::Label, u"Label4"_s, 5, f3, QRect(90, 960, 3500, 255), u"整理券番号表示設定"_s));
    // Has no entries here; frmOption::AddComboItem fills it before the stored position is shown.
    t.push_back(
        Row(K::ComboBox, u"Combo2"_s, -1, f3, QRect(150, 1260, 3400, 330)).Named(u"整理券番号表示設定"_s));
    t.push_back(Row(K::CheckBox, u"Check2"_s, -1, f3, QRect(150, 1710, 3450, 255),
        u"数字が1桁の番号は頭に0を付け足す"_s));
    t.push_back(Row(K::Label, u"Label15"_s, -1, f3, QRect(90, 2160, 3500, 960),
        u"※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"_s)
                    .Wrap());

    t.push_back(Row(K::Frame, u"Frame4"_s, -1, p, QRect(3960, 240, 3900, 3600), u"本体パネル"_s));
    t.push_back(Row(K::Radio, u"Option3"_s, 0, u"Frame4"_s, QRect(120, 270, 3660, 255),
        u"内蔵しているパネルを自動で割り当てる"_s));
    t.push_back(Row(K::Radio, u"Option3"_s, 1, u"Frame4"_s, QRect(120, 540, 3660, 255), u"個別に設定する"_s));
    // Frames 900 high at steps of 930; the last ends at 2670 + 900 = 3570, just inside Frame4's
    // 3600.
    PanelFrame(t, 0, 810, u"バックライトOFF時の画像："_s, 7, 6);
    PanelFrame(t, 1, 1740, u"ON1の画像："_s, 3, 2);
    PanelFrame(t, 2, 2670, u"ON2の画像："_s, 4, 5);

    // A label without text, the coloured ground of Label5: it reaches 60 past it at the sides and
    // 30 above and below. Qt stacks later siblings on top, so this row comes first.
    t.push_back(Row(K::Label, u"Label12"_s, -1, p, QRect(150, 3960, 7710, 930)).Back(0x00FFFF));
    t.push_back(Row(K::Label, u"Label5"_s, 1, p, QRect(210, 3990, 7590, 870),
        u"※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"_s)
                    .Wrap());
}

// Page 2: digit colours and information digits.
void Page2(ControlTable& t)
{
    const QString p = u"Frame1(2)"_s;
    t.push_back(Row(K::Frame, u"Frame5"_s, 0, p, QRect(150, 240, 7710, 1560),
        u"デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"_s));
    const QString f0 = u"Frame5(0)"_s;
    const QString colourCaption[3] = { u"背景色："_s, u"未発光時の文字色："_s, u"発光時の文字色："_s };
    // Index i is also the place in Settings::Command8 that button i edits, so reordering the
    // captions alone would set them beside the wrong settings.
    for (int i = 0; i < 3; ++i) {
        t.push_back(
            Row(K::Label, u"lblCommand8"_s, i, f0, QRect(240, 360 + i * 390, 2100, 255), colourCaption[i]));
        t.push_back(Row(K::ColourButton, u"Command8"_s, i, f0, QRect(2400, 315 + i * 390, 450, 330))
                        .Named(u"運賃の"_s + colourCaption[i].chopped(1)));
    }
    t.push_back(Row(K::Label, u"lblPreview"_s, -1, f0, QRect(3600, 360, 1500, 255), u"プレビュー"_s));
    t.push_back(
        Row(K::Custom, u"M_Degit1"_s, -1, f0, QRect(3600, 705, 780, 300)).Named(u"数字のプレビュー"_s));

    t.push_back(Row(K::Frame, u"Frame5"_s, 1, p, QRect(150, 1920, 7710, 2970), u"情報用数字の設定"_s));
    const QString f1 = u"Frame5(1)"_s;
    const QString tail = u"コマ目に表示する。"_s;
    // One line per information digit: check box, cell list, the rest of the sentence.
    struct Line {
        // Also the index of the line's Combo4 and lblCombo4.
        int check;
        QString caption;
        // Decides where the rest of the line starts: the list at 120 + checkWidth and the tail at
        // 1080 + checkWidth, 60 past the list's end. With 3300 that is 3420 and 4380.
        int checkWidth;
        int top;
    };
    const Line lines[3] = {
        { 0, u"停留所の順番（区間・個数）を、"_s, 3300, 330 },
        { 1, u"整理券番号を、"_s, 1800, 1020 },
        { 2, u"系統番号を、"_s, 1800, 1380 },
    };
    for (const Line& l : lines) {
        t.push_back(
            Row(K::CheckBox, u"Check3"_s, l.check, f1, QRect(120, l.top, l.checkWidth, 255), l.caption));
        t.push_back(
            Row(K::ComboBox, u"Combo4"_s, l.check, f1, QRect(120 + l.checkWidth, l.top - 45, 900, 330))
                .Disabled()
                .Items(Numbers(126))
                .Named(l.caption + u"表示するコマ"_s));
        t.push_back(
            Row(K::Label, u"lblCombo4"_s, l.check, f1, QRect(1080 + l.checkWidth, l.top, 2400, 255), tail));
        // Check3(4) belongs to the first line alone and sits between the tops 330 and 1020;
        // Check3(0) enables it.
        if (l.check == 0)
            t.push_back(Row(K::CheckBox, u"Check3"_s, 4, f1, QRect(480, 660, 3000, 255), u"0から数える"_s)
                            .Disabled());
    }
    t.push_back(Row(K::CheckBox, u"Check3"_s, 3, f1, QRect(120, 1740, 1200, 255), u"データの"_s));
    // The indexes do not pair as in the lines above: Combo4(4) is the data column and goes with
    // Check3(3), not Check3(4). The sentence names the column first, so it stands left of
    // Combo4(3), the cell.
    t.push_back(Row(K::ComboBox, u"Combo4"_s, 4, f1, QRect(1320, 1695, 900, 330))
                    .Disabled()
                    .Items(Numbers(150))
                    .Named(u"データの列"_s));
    t.push_back(Row(K::Label, u"lblCombo4"_s, 4, f1, QRect(2280, 1740, 1320, 255), u"列目の値を、"_s));
    t.push_back(Row(K::ComboBox, u"Combo4"_s, 3, f1, QRect(3600, 1695, 900, 330))
                    .Disabled()
                    .Items(Numbers(126))
                    .Named(u"データの値を表示するコマ"_s));
    t.push_back(Row(K::Label, u"lblCombo4"_s, 3, f1, QRect(4560, 1740, 2400, 255), tail));
    t.push_back(Row(K::Label, u"Label7"_s, -1, f1, QRect(120, 2130, 7470, 750),
        u"デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"_s)
                    .Wrap());
}

// Page 3: stop-name scroller.
void Page3(ControlTable& t)
{
    // The page's selector is built disabled, so no click leads here; the controls are still made
    // when frmOption is asked for them.
    const QString p = u"Frame1(3)"_s;
    const QString colourCaption[2] = { u"背景色："_s, u"文字色："_s };
    for (int i = 0; i < 2; ++i) {
        t.push_back(
            Row(K::Label, u"lblCommand9"_s, i, p, QRect(240, 450 + i * 450, 1500, 255), colourCaption[i]));
        t.push_back(Row(K::ColourButton, u"Command9"_s, i, p, QRect(1800, 405 + i * 450, 450, 330))
                        .Named(u"情報用数字の"_s + colourCaption[i].chopped(1)));
    }
    t.push_back(Row(K::Label, u"lblCombo3"_s, -1, p, QRect(240, 1440, 2100, 255), u"フォントオプション："_s));
    // StoreBinding stores the position in this list, so an entry put in the middle would change
    // the meaning of values already saved.
    t.push_back(Row(K::ComboBox, u"Combo3"_s, -1, p, QRect(2400, 1395, 4500, 330))
                    .Named(u"フォントオプション"_s)
                    .Items({ u"ゴシック体"_s, u"明朝体"_s, u"漢字はゴシック、それ以外は明朝"_s,
                        u"漢字は明朝、それ以外はゴシック"_s, u"英数字はゴシック、それ以外は明朝"_s }));
    t.push_back(Row(K::CheckBox, u"Check4"_s, -1, p, QRect(240, 1920, 5000, 255),
        u"太字（表示の不具合はサポート対象外）"_s));
}

// A sound file box with its label and "..." picker.
void SoundLine(ControlTable& t, const QString& parent, int entry, int top, int left, const QString& label,
    int labelWidth)
{
    if (!label.isEmpty())
        t.push_back(
            Row(K::Label, u"lblSound"_s, entry, parent, QRect(left, top + 30, labelWidth, 255), label));
    // The box ends at 7110, 30 before the picker, whatever the label takes. Left 150 with label
    // width 2430 gives a box at 2580, 4530 wide; left 3180 with width 0 gives one 3930 wide.
    const int boxLeft = left + labelWidth;
    t.push_back(Row(K::TextBox, u"txtSelectSound"_s, entry, parent, QRect(boxLeft, top, 7110 - boxLeft, 285))
                    .Named(label.isEmpty() ? u"サウンドファイル %1"_s.arg(entry) : label));
    t.push_back(Row(K::Button, u"cmdSelectSound"_s, entry, parent, QRect(7140, top, 450, 285), u"..."_s));
}

// One of the two stacked sound frames: play mode, fixed sound, or by 1/2/3.
void SoundFrame(ControlTable& t, int frame, const QString& caption, const QString& modeFrame, int modeFirst,
    const QString& syncCaption, const QString& asyncCaption, int fixedRadio, int fixedEntry,
    const QString& choiceCaption, int firstEntry)
{
    const QString f = u"Frame2(%1)"_s.arg(frame);
    // Both calls use the same rectangle, so only one frame may be visible. Frame2(1) is first,
    // matching the Option5(1) that frmOption checks when it builds the page.
    t.push_back(Row(K::Frame, u"Frame2"_s, frame, u"Frame1(4)"_s, QRect(150, 1200, 7710, 3240), caption)
                    .Visible(frame == 1));
    t.push_back(Row(K::Frame, modeFrame, -1, f, QRect(120, 225, 7470, 705), u"再生方法"_s));
    // modeFirst is no index: 6 picks the name Option6, any other value Option7. In either group
    // radio 0 is synchronous and 1 asynchronous.
    t.push_back(Row(K::Radio, modeFirst == 6 ? u"Option6"_s : u"Option7"_s, 0, modeFrame,
        QRect(120, 210, 7230, 225), syncCaption));
    t.push_back(Row(K::Radio, modeFirst == 6 ? u"Option6"_s : u"Option7"_s, 1, modeFrame,
        QRect(120, 450, 7230, 225), asyncCaption));
    // fixedRadio is the fixed sound and fixedRadio + 1 the choice by value, so the calls with 0
    // and 2 fill Option2(0) to Option2(3).
    t.push_back(Row(
        K::Radio, u"Option2"_s, fixedRadio, f, QRect(120, 1005, 3030, 255), u"常に右記のサウンドを鳴らす"_s));
    SoundLine(t, f, fixedEntry, 990, 3180, QString(), 0);
    t.push_back(
        Row(K::Radio, u"Option2"_s, fixedRadio + 1, f, QRect(120, 1305, 7470, 450), choiceCaption).Wrap());
    const QString cases[3] = { u"「1」の場合"_s, u"「2」の場合"_s, u"「3」の場合"_s };
    // Takes three entries in a row: firstEntry 8 gives 8, 9 and 10. Starting at 2130 leaves room
    // under the radio, which ends at 1755, for the column list Page4 adds to Frame2(1).
    for (int i = 0; i < 3; ++i)
        SoundLine(t, f, firstEntry + i, 2130 + i * 345, 480, cases[i], 1260);
}

// Page 4: sounds.
void Page4(ControlTable& t)
{
    const QString p = u"Frame1(4)"_s;
    // Sound entries are 0 and 1 here, 3 to 6 in Frame2(0) and 7 to 10 in Frame2(1). There is no
    // entry 2, and frmOption skips that number.
    SoundLine(t, p, 0, 240, 150, u"系統設定時のサウンド："_s, 2430);
    SoundLine(t, p, 1, 570, 150, u"リセット時のサウンド："_s, 2430);
    // Option5(1) stands on the left although its index is higher; the index is that of the Frame2
    // it brings to the front.
    t.push_back(
        Row(K::PushRadio, u"Option5"_s, 1, p, QRect(150, 885, 2700, 300), u"送り・戻し時のサウンド..."_s));
    t.push_back(Row(K::PushRadio, u"Option5"_s, 0, p, QRect(2880, 885, 2700, 300), u"放送前のサウンド..."_s));
    SoundFrame(t, 1, u"送り・戻し時のサウンド"_s, u"Frame8"_s, 6,
        u"同期再生(サウンドが完全に再生された後で運賃切り替え)"_s,
        u"非同期再生(サウンドを再生しながら運賃切り替え)"_s, 0, 7,
        u"運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"_s,
        8);
    // The deciding column sits in the gap of its sentence.
    t.push_back(Row(K::Label, u"Label1"_s, 2, u"Frame2(1)"_s, QRect(480, 1815, 5000, 255),
        u"運賃データの　　　　　　列目のデータが、"_s));
    // Lies over the label, from 1560 to 2400, where the full-width spaces leave room. It comes
    // after the label so that it is stacked above it.
    t.push_back(Row(K::ComboBox, u"Combo1"_s, -1, u"Frame2(1)"_s, QRect(1560, 1770, 840, 330))
                    .Items(Numbers(150))
                    .Named(u"判断する列"_s));
    SoundFrame(t, 0, u"放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"_s,
        u"Frame9"_s, 7, u"同期再生(サウンドが完全に再生された後で放送開始)"_s,
        u"非同期再生(サウンドを再生しながら放送開始)"_s, 2, 3,
        u"放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは鳴りません）"_s,
        4);
    // A child of the page, below the sound frames (they end at 1200 + 3240 = 4440), so it stays in
    // view whichever of them is in front.
    t.push_back(Row(K::Label, u"Label1"_s, 7, p, QRect(150, 4500, 7710, 480),
        u"「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"_s)
                    .Wrap());
}

// Page 5: ticket preview. The plug-in frame leaves room for the plug-in's
// own controls.
void Page5(ControlTable& t)
{
    const QString p = u"Frame1(5)"_s;
    t.push_back(Row(K::CheckBox, u"chkUseSeiriPrev"_s, -1, p, QRect(150, 300, 4500, 255),
        u"整理券プレビュー機能を使用する"_s));
    // Frame10 and Frame7 start hidden and disabled to fit an unchecked chkUseSeiriPrev, whose
    // handler in frmOption shows both together.
    t.push_back(Row(K::Frame, u"Frame10"_s, -1, p, QRect(150, 660, 7710, 2280), u"整理券プラグイン設定"_s)
                    .Disabled()
                    .Hidden());
    const QString f10 = u"Frame10"_s;
    t.push_back(Row(K::TextBox, u"txtSeiriPlgDir"_s, -1, f10, QRect(120, 300, 6420, 285))
                    .Named(u"整理券プラグイン"_s));
    t.push_back(Row(K::Button, u"Command1"_s, -1, f10, QRect(6570, 300, 450, 285), u"..."_s));
    t.push_back(Row(K::Button, u"Command11"_s, -1, f10, QRect(7050, 300, 450, 285), u"×"_s));
    // The property list's caption, as the remarks box beside it has one.
    t.push_back(Row(K::Label, u"lblPlginProperty"_s, -1, f10, QRect(120, 660, 3600, 255),
        u"上記プラグインのプロパティ："_s));
    t.push_back(
        Row(K::ListBox, u"List1"_s, -1, f10, QRect(120, 930, 3600, 1230)).Named(u"プラグインのプロパティ"_s));
    t.push_back(Row(K::Label, u"lblPlginComment"_s, -1, f10, QRect(3840, 660, 3660, 255),
        u"上記プラグインの特記事項："_s));
    t.push_back(Row(K::MemoBox, u"txtPlginComment"_s, -1, f10, QRect(3840, 930, 3660, 1230))
                    .Named(u"プラグインの特記事項"_s));
    t.push_back(Row(K::Frame, u"Frame7"_s, -1, p, QRect(150, 3060, 7710, 1350),
        u"日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"_s)
                    .Disabled()
                    .Hidden());
    const QString f7 = u"Frame7"_s;
    t.push_back(Row(K::Radio, u"Option4"_s, 0, f7, QRect(120, 300, 7470, 255),
        u"システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"_s));
    t.push_back(Row(K::Radio, u"Option4"_s, 1, f7, QRect(120, 600, 7470, 255),
        u"システムの日付を使用（系統設定した時点の日付を保持）"_s));
    t.push_back(Row(K::Radio, u"Option4"_s, 2, f7, QRect(120, 900, 2400, 255), u"右記の日付に固定"_s));
    // Has no caption of its own; StoreBinding writes the stored date into it, and Command7 changes
    // that date through the store.
    t.push_back(Row(K::Label, u"Label10"_s, -1, f7, QRect(2580, 885, 1500, 285)).Border());
    t.push_back(Row(K::Button, u"Command7"_s, -1, f7, QRect(4200, 870, 1500, 315), u"日付選択..."_s));
}

} // namespace

// Entry i belongs to Option1(i) and Frame1(i), so its place must agree with the page function that
// fills Frame1(i). The static array is built on the first call and lasts until the program ends,
// so callers may keep the reference.
const std::array<OptionPage, 6>& OptionPages()
{
    static const std::array<OptionPage, 6> pages = { {
        { u"運賃データと　放送用データ"_s, u"運賃データと放送用データ"_s },
        { u"パネルと整理券番号表示"_s, u"パネルと整理券番号表示"_s },
        { u"デジタル部品と情報用数字"_s, u"デジタル部品と情報用数字"_s },
        { u"停名の設定"_s, u"停名の設定"_s },
        { u"サウンド"_s, u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"_s },
        { u"　　整理券　　　プレビュー"_s, u"整理券プレビュー"_s },
    } };
    return pages;
}

QString OptionControlName(OptionControl id)
{
    // There is no range check: id must be one of the enumerators.
    return kOptionNames[static_cast<size_t>(id)];
}

ControlTable frmOptionTable()
{
    ControlTable t;
    // Page selectors on the left, page frames stacked on the right; page 0 in front.
    for (int i = 0; i < 6; ++i)
        t.push_back(Row(K::PushRadio, u"Option1"_s, i, QString(), QRect(90, 45 + i * 840, 1250, 833),
            OptionPages()[static_cast<size_t>(i)].selector)
                        .Enabled(i != 3)
                        .Wrap());
    for (int i = 0; i < 6; ++i)
        t.push_back(Row(K::Frame, u"Frame1"_s, i, QString(), QRect(1455, 75, 8000, 5000),
            OptionPages()[static_cast<size_t>(i)].frame)
                        .Visible(i == 0));
    t.push_back(Row(K::Button, u"Command4"_s, -1, QString(), QRect(7995, 5145, 1380, 375), u"OK"_s));
    // The pages come after the frames they lie in. frmOption finds a row's page through its
    // parent's row and leaves out a row met before its parent.
    Page0(t);
    Page1(t);
    Page2(t);
    Page3(t);
    Page4(t);
    Page5(t);
    // The rows are written by name; each gets the id its name stands for.
    for (ControlRow& row : t)
        for (size_t i = 0; i < std::size(kOptionNames); ++i)
            if (kOptionNames[i] == row.name)
                row.id = static_cast<int>(i);
    // Members of one array share an id: Option1(0) to Option1(5) all carry 0 and differ by index
    // only.
    return t;
}
