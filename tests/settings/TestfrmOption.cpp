// The options dialog: its controls, the binding to the settings store, the
// enabling rules, the pickers, and the OK-only closing.
#include "ForwardingPickers.h"
#include "RecordingAppearance.h"
#include "controls/widgets/M_Degit.h"
#include "platform/Cp932.h"
#include "platform/widgets/ControlWidgets.h"
#include "platform/widgets/MessageBox.h"
#include "settings/widgets/frmOption.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One dialog with everything it depends on, built afresh by each test that uses it. Member order
// matters: the dialog is constructed from the store, the recorder and the forwarded pickers, so
// these must be declared before it and are destroyed after it. The three strings below can come
// later because the picker lambdas read them only when a button is pressed.
struct Fixture {
    // The clock is fixed at 20 December 2026, so the default print date is the same on each run.
    // Label10 and the date picker are compared with this day.
    SettingsStore settings { [] { return QDate(2026, 12, 20); } };
    Recorder board;
    // Tests such as colourPicker() replace members of this object after the dialog exists, and the
    // dialog then uses the replacement. That works because it was given a forwarder to this
    // object.
    OptionPickers answers = OptionPickers::Library(); // what the dialog's pickers answer
    frmOption dialog { settings, board, board, ForwardingPickers(answers) };
    QStringList asked; // what the pickers were asked
    QString answer; // what the file and folder pickers answer
    QString openFailure; // why opening a folder fails; empty: it opens

    Fixture()
    {
        // The message history is static and outlives a fixture. Without the reset, a warning from
        // an earlier test or data row would be counted in the MessageBox::Count() checks of the
        // next one.
        MessageBox::ResetHistory();
        (void)dialog.Controls(); // every page built, as the tests look for their controls by name
        // The owner is recorded only when it is wrong. The expected strings hold just the prompt,
        // so a folder picker opened over some other window fails the comparison in pickers()
        // without a check of its own.
        answers.folder = [this](QWidget* owner, const QString& prompt) {
            asked << u"folder "_s + prompt + (owner == &dialog ? u""_s : u" (other owner)"_s);
            return answer;
        };
        // The filter contains NUL characters, which would be hard to read in a failed comparison.
        // Each becomes a bar here, so the result can be compared with the kSoundFilter and
        // kPanelFilter texts.
        answers.file = [this](QWidget*, const QString& filter, const QString& title) {
            asked << u"file "_s + title + u" "_s + QString(filter).replace(QChar(0), u'|');
            return answer;
        };
        // The returned text is the failure reason, so the default empty string plays a folder that
        // opened. openFolder() sets a reason later in the same test.
        answers.openFolder = [this](const QString& folder) {
            asked << u"open "_s + folder;
            return openFailure;
        };
    }
    // Finds a control by its base name and index; -1 stands for a control without an index, such
    // as Command4. A missing control aborts the whole run, which is why callers use the pointer
    // without checking it.
    template <class T> T* Get(const QString& name, int index = -1)
    {
        T* w = dialog.Get<T>(name, index);
        if (!w)
            qFatal("no control %s(%d)", qUtf8Printable(name), index);
        return w;
    }
    // Runs `inside` while the dialog is shown modally; a stuck dialog is ended.
    int ExecWith(const std::function<void()>& inside)
    {
        // A zero timer fires on the first pass of the event loop, and that loop is the one exec()
        // starts. So the callback runs with the dialog already open, and it has to press OK itself
        // for exec() to return.
        QTimer::singleShot(0, &dialog, inside);
        // The guard ends exec() with -1, which differs from QDialog::Accepted, so a caller that
        // checks the result can tell a forced end from OK. With the dialog as context object, a
        // timer still pending is dropped when the fixture goes.
        QTimer::singleShot(5000, &dialog, [this] { dialog.done(-1); });
        return dialog.exec();
    }
};

// Reads the visible text through the base class that holds it: push buttons, check boxes and radio
// buttons all go through QAbstractButton. Other widgets, such as text boxes and lists, give an
// empty string, which is what their rows in controls_data() expect.
QString Caption(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return QString();
}

// The kind as the window shows it.
QString Kind(QWidget* w)
{
    // The order of these tests matters, since the first match wins. A colour button can also be
    // fetched as a QPushButton, as colourPicker() does, so it has to be recognised before the
    // plain button test.
    if (qobject_cast<ColourButton*>(w))
        return u"colour"_s;
    // Checkable push buttons act as selectors: Option1 picks the page and Option5 picks the sound
    // frame. They are told apart from command buttons such as OK by this flag alone.
    if (qobject_cast<QPushButton*>(w))
        return qobject_cast<QPushButton*>(w)->isCheckable() ? u"push radio"_s : u"button"_s;
    if (qobject_cast<QCheckBox*>(w))
        return u"check"_s;
    if (qobject_cast<QRadioButton*>(w))
        return u"radio"_s;
    if (qobject_cast<QComboBox*>(w))
        return u"list"_s;
    if (qobject_cast<QLineEdit*>(w))
        return u"text"_s;
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->isReadOnly() ? u"memo"_s : u"editable memo"_s;
    if (qobject_cast<QListWidget*>(w))
        return u"list box"_s;
    if (qobject_cast<QLabel*>(w))
        return u"label"_s;
    // QLabel, QListWidget and QPlainTextEdit all derive from QFrame, so this test must stay below
    // theirs. Moved up, it would report labels, the list box and the memo as frames.
    if (qobject_cast<QGroupBox*>(w) || qobject_cast<QFrame*>(w))
        return u"frame"_s;
    if (qobject_cast<M_Degit*>(w))
        return u"cell"_s;
    // An unexpected widget yields its class name, so the failed comparison in controls() shows
    // what was found instead of an empty string.
    return QString::fromLatin1(w->metaObject()->className());
}

// Written with bars where the dialog's own filter has NUL. The fixture's file picker converts
// towards this form, and filters() converts away from it. The double bar at the end is the end of
// the last pattern plus the closing terminator.
const QString kSoundFilter
    = u"Waveサウンド(*.wav)|*.wav|MP3サウンド(*.mp3)|*.mp3|MIDIシーケンス(*.mid)|*.mid||"_s;
const QString kPanelFilter = u"ビットマップ(*.bmp)|*.bmp|GIF画像(*.gif)|*.gif|JPEG画像(*.jpg)|*.jpg||"_s;

} // namespace

// The slots share no state: those that need a dialog construct their own, so they can run alone or
// in another order. A slot whose name ends in _data fills the table for the slot of the same name,
// which then runs once for each row.
class TestfrmOption : public QObject {
    Q_OBJECT
private slots:
    void window();
    void pagesAreBuiltWhenFirstShown();
    void controls_data();
    void controls();
    void lists();
    void everySettingHasItsControl();
    void firstStart();
    void storeAndControls();
    void enablingRules_data();
    void enablingRules();
    void radioClickKeepsSelection();
    void pages();
    void okOnlyCloses();
    void pickers_data();
    void pickers();
    void typedPaths_data();
    void typedPaths();
    void filters();
    void colourPicker();
    void datePicker();
    void openFolder();
    void openFolderReasons();
    void followsLoadedStore();
    void idsNameTheRows();
};

// Checks the frame and fixed layout of the window before it is shown. Modality, size and flags
// must already be right after construction, and construction itself must not show the dialog.
void TestfrmOption::window()
{
    Fixture f;
    QCOMPARE(f.dialog.windowTitle(), u"オプション"_s);
    const Qt::WindowFlags flags = f.dialog.windowFlags();
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool); // kept off the taskbar
    QCOMPARE(f.dialog.size(), QSize(632, 374));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    QCOMPARE(f.dialog.minimumSize(), f.dialog.maximumSize());
    QCOMPARE(f.dialog.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(f.dialog.isModal());
    QVERIFY(f.dialog.isHidden());
    for (int i = 0; i < 6; ++i) {
        auto* selector = f.Get<QPushButton>(u"Option1"_s, i);
        // The six selectors form a column without gaps: selector 5 starts at 3 + 5 * 56 = 283 and
        // ends at 339, within the height of 374. The page frames all share one rectangle beside
        // it, so they lie on top of each other and just one may be shown.
        QCOMPARE(selector->geometry(), QRect(6, 3 + i * 56, 83, 56));
        // The selector of page 3 exists but is disabled. pages() checks that a mouse click on it
        // changes nothing.
        QCOMPARE(selector->isEnabled(), i != 3);
        QCOMPARE(f.Get<QGroupBox>(u"Frame1"_s, i)->geometry(), QRect(97, 5, 533, 333));
    }
    QCOMPARE(f.Get<QPushButton>(u"Command4"_s)->geometry(), QRect(533, 343, 92, 25));
}

// One row for each control, with the object name, the kind as Kind() reports it, the object name
// of the parent, and the caption. Indexed controls are named with the index in brackets, such as
// Option1(3). Adding, moving or rewording a control in the dialog means changing its row here.
void TestfrmOption::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("caption");
    auto row = [](const QString& name, const QString& kind, const QString& parent, const QString& caption) {
        QTest::newRow(qUtf8Printable(name)) << name << kind << parent << caption;
    };
    // Selector captions and frame titles are separate texts. Pages 0 and 5 have full-width spaces
    // in the selector caption, and the title of page 4 carries an extra note, so the two arrays
    // cannot be merged.
    const QString selectors[6] = { u"運賃データと　放送用データ"_s, u"パネルと整理券番号表示"_s,
        u"デジタル部品と情報用数字"_s, u"停名の設定"_s, u"サウンド"_s, u"　　整理券　　　プレビュー"_s };
    const QString frames[6] = { u"運賃データと放送用データ"_s, u"パネルと整理券番号表示"_s,
        u"デジタル部品と情報用数字"_s, u"停名の設定"_s,
        u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"_s, u"整理券プレビュー"_s };
    for (int i = 0; i < 6; ++i) {
        row(u"Option1(%1)"_s.arg(i), u"push radio"_s, u"frmOption"_s, selectors[i]);
        row(u"Frame1(%1)"_s.arg(i), u"frame"_s, u"frmOption"_s, frames[i]);
    }
    row(u"Command4"_s, u"button"_s, u"frmOption"_s, u"OK"_s);

    const QString p0 = u"Frame1(0)"_s;
    row(u"Label3(0)"_s, u"label"_s, p0, u"運賃データ(*.hy3)のあるフォルダー："_s);
    row(u"Text2(0)"_s, u"text"_s, p0, QString());
    row(u"Command3(0)"_s, u"button"_s, p0, u"..."_s);
    row(u"Command10(0)"_s, u"button"_s, p0, u"上記運賃データの場所をエクスプローラで開く"_s);
    row(u"Label3(1)"_s, u"label"_s, p0, u"放送用データ(*****Tp.csv)のあるフォルダー："_s);
    row(u"Text2(1)"_s, u"text"_s, p0, QString());
    row(u"Command3(1)"_s, u"button"_s, p0, u"..."_s);
    row(u"Command10(1)"_s, u"button"_s, p0, u"上記放送用データの場所をエクスプローラで開く"_s);

    const QString p1 = u"Frame1(1)"_s;
    row(u"Check1"_s, u"check"_s, p1, u"整理券番号自動表示機能を使用"_s);
    row(u"Frame3"_s, u"frame"_s, p1, QString());
    row(u"Label15"_s, u"label"_s, u"Frame3"_s,
        u"※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"_s);
    row(u"Label4(1)"_s, u"label"_s, u"Frame3"_s, u"整理券番号のバックライトカラー(文字色)"_s);
    const QString states[3] = { u"OFF："_s, u"ON1："_s, u"ON2："_s };
    for (int i = 0; i < 3; ++i) {
        row(u"Command5(%1)"_s.arg(i), u"colour"_s, u"Frame3"_s, QString());
        row(u"lblCommand5(%1)"_s.arg(i), u"label"_s, u"Frame3"_s, states[i]);
    }
    row(u"Label4(5)"_s, u"label"_s, u"Frame3"_s, u"整理券番号表示設定"_s);
    row(u"Combo2"_s, u"list"_s, u"Frame3"_s, QString());
    row(u"Check2"_s, u"check"_s, u"Frame3"_s, u"数字が1桁の番号は頭に0を付け足す"_s);
    row(u"Frame4"_s, u"frame"_s, p1, u"本体パネル"_s);
    row(u"Option3(0)"_s, u"radio"_s, u"Frame4"_s, u"内蔵しているパネルを自動で割り当てる"_s);
    row(u"Option3(1)"_s, u"radio"_s, u"Frame4"_s, u"個別に設定する"_s);
    const QString stateFrames[3] = { u"バックライトOFF時の画像："_s, u"ON1の画像："_s, u"ON2の画像："_s };
    // The Option3 indexes do not follow the order of the states. State 0 (OFF) has 7 for built-in
    // and 6 for the user's picture, state 1 has 3 and 2, and state 2 has 4 and 5, where the
    // built-in one is the lower number. Each pair sits in its own frame, apart from Option3(0) and
    // Option3(1), which sit in Frame4.
    const int builtIn[3] = { 7, 3, 4 }, user[3] = { 6, 2, 5 };
    for (int k = 0; k < 3; ++k) {
        const QString frame = u"Frame6(%1)"_s.arg(k);
        row(frame, u"frame"_s, u"Frame4"_s, stateFrames[k]);
        row(u"Option3(%1)"_s.arg(builtIn[k]), u"radio"_s, frame, u"内蔵"_s);
        row(u"Option3(%1)"_s.arg(user[k]), u"radio"_s, frame, u"ユーザーパネル"_s);
        row(u"txtSelectPanel(%1)"_s.arg(k), u"text"_s, frame, QString());
        row(u"Command6(%1)"_s.arg(k), u"button"_s, frame, u"..."_s);
    }
    row(u"Label12"_s, u"label"_s, p1, QString());
    row(u"Label5(1)"_s, u"label"_s, p1,
        u"※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"_s);

    const QString p2 = u"Frame1(2)"_s;
    row(u"Frame5(0)"_s, u"frame"_s, p2,
        u"デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"_s);
    const QString digitLabels[3] = { u"背景色："_s, u"未発光時の文字色："_s, u"発光時の文字色："_s };
    for (int i = 0; i < 3; ++i) {
        row(u"Command8(%1)"_s.arg(i), u"colour"_s, u"Frame5(0)"_s, QString());
        row(u"lblCommand8(%1)"_s.arg(i), u"label"_s, u"Frame5(0)"_s, digitLabels[i]);
    }
    row(u"M_Degit1"_s, u"cell"_s, u"Frame5(0)"_s, QString());
    row(u"lblPreview"_s, u"label"_s, u"Frame5(0)"_s, u"プレビュー"_s);
    const QString f51 = u"Frame5(1)"_s;
    row(f51, u"frame"_s, p2, u"情報用数字の設定"_s);
    row(u"Check3(0)"_s, u"check"_s, f51, u"停留所の順番（区間・個数）を、"_s);
    row(u"Check3(4)"_s, u"check"_s, f51, u"0から数える"_s);
    row(u"Check3(1)"_s, u"check"_s, f51, u"整理券番号を、"_s);
    row(u"Check3(2)"_s, u"check"_s, f51, u"系統番号を、"_s);
    row(u"Check3(3)"_s, u"check"_s, f51, u"データの"_s);
    for (int i = 0; i < 5; ++i)
        row(u"Combo4(%1)"_s.arg(i), u"list"_s, f51, QString());
    // Lists 0 to 3 choose a cell and share one label text. List 4 chooses a data column, so its
    // label differs; lists() likewise expects 150 entries there and 126 in the others.
    for (int i : { 0, 1, 2, 3 })
        row(u"lblCombo4(%1)"_s.arg(i), u"label"_s, f51, u"コマ目に表示する。"_s);
    row(u"lblCombo4(4)"_s, u"label"_s, f51, u"列目の値を、"_s);
    row(u"Label7"_s, u"label"_s, f51,
        u"デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"_s);

    const QString p3 = u"Frame1(3)"_s;
    row(u"Command9(0)"_s, u"colour"_s, p3, QString());
    row(u"lblCommand9(0)"_s, u"label"_s, p3, u"背景色："_s);
    row(u"Command9(1)"_s, u"colour"_s, p3, QString());
    row(u"lblCommand9(1)"_s, u"label"_s, p3, u"文字色："_s);
    row(u"Combo3"_s, u"list"_s, p3, QString());
    row(u"lblCombo3"_s, u"label"_s, p3, u"フォントオプション："_s);
    row(u"Check4"_s, u"check"_s, p3, u"太字（表示の不具合はサポート対象外）"_s);

    const QString p4 = u"Frame1(4)"_s;
    row(u"lblSound(0)"_s, u"label"_s, p4, u"系統設定時のサウンド："_s);
    row(u"lblSound(1)"_s, u"label"_s, p4, u"リセット時のサウンド："_s);
    row(u"Option5(1)"_s, u"push radio"_s, p4, u"送り・戻し時のサウンド..."_s);
    row(u"Option5(0)"_s, u"push radio"_s, p4, u"放送前のサウンド..."_s);
    row(u"Frame2(1)"_s, u"frame"_s, p4, u"送り・戻し時のサウンド"_s);
    row(u"Frame2(0)"_s, u"frame"_s, p4,
        u"放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"_s);
    row(u"Label1(7)"_s, u"label"_s, p4,
        u"「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"_s);
    // Sound entries and the frame each sits in; there is no entry 2.
    const QString where[11] = { p4, p4, QString(), u"Frame2(0)"_s, u"Frame2(0)"_s, u"Frame2(0)"_s,
        u"Frame2(0)"_s, u"Frame2(1)"_s, u"Frame2(1)"_s, u"Frame2(1)"_s, u"Frame2(1)"_s };
    // The placeholder at index 2 keeps each array position equal to the entry number, so it is
    // skipped here. Entries 0 and 1 lie directly on the page, 3 to 6 in the frame for sounds
    // before an announcement, and 7 to 10 in the frame for stepping sounds.
    for (int n = 0; n <= 10; ++n)
        if (n != 2) {
            row(u"txtSelectSound(%1)"_s.arg(n), u"text"_s, where[n], QString());
            row(u"cmdSelectSound(%1)"_s.arg(n), u"button"_s, where[n], u"..."_s);
        }
    const QString cases[3] = { u"「1」の場合"_s, u"「2」の場合"_s, u"「3」の場合"_s };
    // The label number matches the sound entry number. Value 1 belongs to entries 8 and 4, value 2
    // to 9 and 5, and value 3 to 10 and 6.
    for (int i = 0; i < 3; ++i) {
        row(u"lblSound(%1)"_s.arg(8 + i), u"label"_s, u"Frame2(1)"_s, cases[i]);
        row(u"lblSound(%1)"_s.arg(4 + i), u"label"_s, u"Frame2(0)"_s, cases[i]);
    }
    row(u"Frame8"_s, u"frame"_s, u"Frame2(1)"_s, u"再生方法"_s);
    row(u"Option6(0)"_s, u"radio"_s, u"Frame8"_s, u"同期再生(サウンドが完全に再生された後で運賃切り替え)"_s);
    row(u"Option6(1)"_s, u"radio"_s, u"Frame8"_s, u"非同期再生(サウンドを再生しながら運賃切り替え)"_s);
    // Option2 is split over two frames: 0 and 1 here, 2 and 3 in Frame2(0). They form two
    // independent choices, so one button of each frame can be selected at the same time, as
    // firstStart() checks.
    row(u"Option2(0)"_s, u"radio"_s, u"Frame2(1)"_s, u"常に右記のサウンドを鳴らす"_s);
    row(u"Option2(1)"_s, u"radio"_s, u"Frame2(1)"_s,
        u"運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"_s);
    row(u"Combo1"_s, u"list"_s, u"Frame2(1)"_s, QString());
    row(u"Label1(2)"_s, u"label"_s, u"Frame2(1)"_s, u"運賃データの　　　　　　列目のデータが、"_s);
    row(u"Frame9"_s, u"frame"_s, u"Frame2(0)"_s, u"再生方法"_s);
    row(u"Option7(0)"_s, u"radio"_s, u"Frame9"_s, u"同期再生(サウンドが完全に再生された後で放送開始)"_s);
    row(u"Option7(1)"_s, u"radio"_s, u"Frame9"_s, u"非同期再生(サウンドを再生しながら放送開始)"_s);
    row(u"Option2(2)"_s, u"radio"_s, u"Frame2(0)"_s, u"常に右記のサウンドを鳴らす"_s);
    row(u"Option2(3)"_s, u"radio"_s, u"Frame2(0)"_s,
        u"放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは鳴りません）"_s);

    const QString p5 = u"Frame1(5)"_s;
    row(u"chkUseSeiriPrev"_s, u"check"_s, p5, u"整理券プレビュー機能を使用する"_s);
    row(u"Frame10"_s, u"frame"_s, p5, u"整理券プラグイン設定"_s);
    row(u"txtSeiriPlgDir"_s, u"text"_s, u"Frame10"_s, QString());
    row(u"Command1"_s, u"button"_s, u"Frame10"_s, u"..."_s);
    row(u"Command11"_s, u"button"_s, u"Frame10"_s, u"×"_s);
    row(u"lblPlginProperty"_s, u"label"_s, u"Frame10"_s, u"上記プラグインのプロパティ："_s);
    row(u"List1"_s, u"list box"_s, u"Frame10"_s, QString());
    row(u"lblPlginComment"_s, u"label"_s, u"Frame10"_s, u"上記プラグインの特記事項："_s);
    row(u"txtPlginComment"_s, u"memo"_s, u"Frame10"_s, QString());
    row(u"Frame7"_s, u"frame"_s, p5,
        u"日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"_s);
    row(u"Option4(0)"_s, u"radio"_s, u"Frame7"_s,
        u"システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"_s);
    row(u"Option4(1)"_s, u"radio"_s, u"Frame7"_s, u"システムの日付を使用（系統設定した時点の日付を保持）"_s);
    row(u"Option4(2)"_s, u"radio"_s, u"Frame7"_s, u"右記の日付に固定"_s);
    // This caption is not a fixed text: it shows the stored print date, which without a settings
    // file comes from the fixture's clock.
    row(u"Label10"_s, u"label"_s, u"Frame7"_s, u"2026/12/20"_s);
    row(u"Command7"_s, u"button"_s, u"Frame7"_s, u"日付選択..."_s);
}

// Runs once for each row with a fresh dialog. The lookup goes by full object name and succeeds for
// controls on the later pages because the fixture has already built every page.
void TestfrmOption::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    Fixture f;
    QWidget* w = f.dialog.findChild<QWidget*>(name);
    QVERIFY2(w, qUtf8Printable(name));
    QCOMPARE(Kind(w), kind);
    // Top-level rows expect frmOption here, so the dialog's own object name is covered too.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(Caption(w), caption);
    // Wholly inside its parent.
    QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qUtf8Printable(name));
}

// Compares the entries and their order. The store keeps a list's position and not its text: one
// key press down in Combo2 stores 1 in storeAndControls(). Reordering entries would therefore
// change the meaning of saved settings.
void TestfrmOption::lists()
{
    Fixture f;
    const QStringList schemes
        = { u"1,2,3... 126 （既定の表示）"_s, u"0,1,2... 125"_s, u"「なし」、1,2... 125"_s,
              u"「なし」、2,3... 126"_s, u"「無券」、1,2... 125"_s, u"「無券」、2,3... 126"_s,
              u"「券なし」、1,2... 125"_s, u"「券なし」、2,3... 126"_s, u"「券無し」、1,2... 125"_s,
              u"「券無し」、2,3... 126"_s, u"(無地)、1,2... 125"_s, u"(無地)、2,3... 126"_s };
    auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    QCOMPARE(items(f.Get<QComboBox>(u"Combo2"_s)), schemes);
    QCOMPARE(items(f.Get<QComboBox>(u"Combo3"_s)),
        QStringList({ u"ゴシック体"_s, u"明朝体"_s, u"漢字はゴシック、それ以外は明朝"_s,
            u"漢字は明朝、それ以外はゴシック"_s, u"英数字はゴシック、それ以外は明朝"_s }));
    // With the first entry 1 and the last equal to the count, a stored position p stands for the
    // number p + 1. Position 0 is cell 1, and position 125 is cell 126.
    for (int i = 0; i < 5; ++i) {
        const QStringList cells = items(f.Get<QComboBox>(u"Combo4"_s, i));
        QCOMPARE(cells.size(), i == 4 ? 150 : 126);
        QCOMPARE(cells.first(), u"1"_s);
        QCOMPARE(cells.last(), QString::number(cells.size()));
    }
    QCOMPARE(items(f.Get<QComboBox>(u"Combo1"_s)).size(), 150);
}

// A setting and its control share one name. Other tests rely on this when they go from a key to
// its control through Def(), or from a control to its key through Find().
void TestfrmOption::everySettingHasItsControl()
{
    Fixture f;
    for (const SettingDef& def : SettingsStore::Definitions())
        QVERIFY2(f.dialog.findChild<QWidget*>(def.name), qUtf8Printable(def.name));
}

// No settings file: what the first opening shows.
void TestfrmOption::firstStart()
{
    Fixture f;
    QCOMPARE(f.dialog.FrontPage(), 0);
    QVERIFY(f.Get<QPushButton>(u"Option1"_s, 0)->isChecked());
    QVERIFY(!f.Get<QGroupBox>(u"Frame1"_s, 0)->isHidden());
    for (int i = 1; i < 6; ++i)
        QVERIFY(f.Get<QGroupBox>(u"Frame1"_s, i)->isHidden());
    QVERIFY(f.Get<QCheckBox>(u"Check1"_s)->isChecked());
    QVERIFY(f.Get<QWidget>(u"Frame3"_s)->isEnabled());
    const quint32 labelColours[3] = { 0xFFFFFF, 0xC0FFC0, 0x80C0FF };
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.Get<ColourButton>(u"Command5"_s, i)->Colour(), labelColours[i]);
    QCOMPARE(f.Get<QComboBox>(u"Combo2"_s)->currentIndex(), 0);
    // The lists hold position 0 but are disabled, because the Check3 boxes that enable them are
    // off by default.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(f.Get<QComboBox>(u"Combo4"_s, i)->currentIndex(), 0);
        QVERIFY(!f.Get<QComboBox>(u"Combo4"_s, i)->isEnabled());
    }
    QCOMPARE(f.Get<QComboBox>(u"Combo1"_s)->currentIndex(), 0);
    // Unlike the other lists, the font list starts with nothing selected, so code reading its
    // position has to expect -1.
    QCOMPARE(f.Get<QComboBox>(u"Combo3"_s)->currentIndex(), -1);
    QCOMPARE(f.Get<QLabel>(u"Label10"_s)->text(), u"2026/12/20"_s);
    // The selected button of each radio group. Option3 appears four times because the choice
    // between automatic and individual panels and the three per-state pairs are separate groups;
    // Option2 appears twice, once for each sound frame.
    for (const auto& [name, index] : { std::pair { u"Option3"_s, 0 }, { u"Option3"_s, 7 },
             { u"Option3"_s, 3 }, { u"Option3"_s, 4 }, { u"Option2"_s, 0 }, { u"Option2"_s, 2 },
             { u"Option6"_s, 1 }, { u"Option7"_s, 0 }, { u"Option4"_s, 0 } })
        QVERIFY2(f.Get<QRadioButton>(name, index)->isChecked(), qUtf8Printable(name));
    QVERIFY(!f.Get<QRadioButton>(u"Option6"_s, 0)->isChecked());
    // Follows from Option3(0) being selected: the frames for the per-state pictures are shown only
    // with Option3(1).
    for (int k = 0; k < 3; ++k)
        QVERIFY(f.Get<QGroupBox>(u"Frame6"_s, k)->isHidden());
    QVERIFY(f.Get<QPushButton>(u"Option5"_s, 1)->isChecked());
    QCOMPARE(f.dialog.FrontSoundFrame(), 1);
    // The preview cell: smallest size, "123", the cell colours.
    M_Degit* cell = f.dialog.Preview();
    QCOMPARE(cell->DegitSize(), 0);
    QCOMPARE(cell->Value().toString(), u"123"_s);
    QCOMPARE(cell->BackColor(), 0x808080u);
    QCOMPARE(cell->BaseForeColor(), 0x969696u);
    QCOMPARE(cell->DegitForeColor(), 0x72D2F8u);
    QVERIFY(f.board.log.isEmpty()); // nothing reaches the board before OK
}

// The user's edits write the store; the store's changes show in the controls.
void TestfrmOption::storeAndControls()
{
    // Goes through the kinds of control, testing the binding from both ends where the user can
    // edit directly. Edits are made with key presses and clicks so that they take the route of a
    // real user, and the store is read straight afterwards without pressing OK.
    Fixture f;
    auto* text = f.Get<QLineEdit>(u"Text2"_s, 0);
    QTest::keyClicks(text, QStringLiteral("/data/fares"));
    QCOMPARE(f.settings.Text(Setting::FareFolder), u"/data/fares"_s);
    f.settings.SetText(Setting::AnnouncementFolder, u"/tape"_s);
    QCOMPARE(f.Get<QLineEdit>(u"Text2"_s, 1)->text(), u"/tape"_s);

    auto* combo = f.Get<QComboBox>(u"Combo2"_s);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(f.settings.Int(Setting::LabelScheme), 1);
    f.settings.SetInt(Setting::ScrollerFont, 4);
    QCOMPARE(f.Get<QComboBox>(u"Combo3"_s)->currentIndex(), 4);
    // A loaded position past the list's end shows nothing and stays stored.
    f.settings.SetInt(Setting::StopOrderCell, 200);
    // The list has 126 entries, so position 200 cannot be shown. The -1 the list falls back to
    // must not be written to the store, or merely opening the dialog would lose the loaded value.
    QCOMPARE(f.Get<QComboBox>(u"Combo4"_s, 0)->currentIndex(), -1);
    QCOMPARE(f.settings.Int(Setting::StopOrderCell), 200);

    f.Get<QCheckBox>(u"Check2"_s)->click();
    QCOMPARE(f.settings.Int(Setting::LabelZeroPrefix), 1);
    // The store's numbers for a check box are 0 off, 1 on and 2 partly on. Qt's own enumeration
    // has the last two the other way round, so a plain cast between them would be wrong. A click
    // on the partly checked box leaves it checked, stored as 1.
    f.settings.SetInt(Setting::StopNamesBold, 2);
    QCOMPARE(f.Get<QCheckBox>(u"Check4"_s)->checkState(), Qt::PartiallyChecked);
    f.Get<QCheckBox>(u"Check4"_s)->click();
    QCOMPARE(f.settings.Int(Setting::StopNamesBold), 1);

    f.Get<QRadioButton>(u"Option6"_s, 0)->click();
    // A selected radio button is stored as -1 and an unselected one as 0. One click has to write
    // both settings of the pair, or the store would hold two selected options.
    QCOMPARE(f.settings.Int(Setting::StepSoundSync), -1);
    QCOMPARE(f.settings.Int(Setting::StepSoundAsync), 0);
    QVERIFY(!f.Get<QRadioButton>(u"Option6"_s, 1)->isChecked());
    // The same rule from the store's side: setting one button to -1 must also clear its partner on
    // screen.
    f.settings.SetInt(Setting::StepSoundByColumn, -1);
    QVERIFY(f.Get<QRadioButton>(u"Option2"_s, 1)->isChecked());
    QVERIFY(!f.Get<QRadioButton>(u"Option2"_s, 0)->isChecked());
    QVERIFY(f.Get<QRadioButton>(u"Option2"_s, 2)->isChecked()); // the other frame's group

    f.settings.SetInt(Setting::StopNameColour, 0x123456);
    // The number passes through unchanged, with no swap of the colour channels between store and
    // button.
    QCOMPARE(f.Get<ColourButton>(u"Command9"_s, 1)->Colour(), 0x123456u);
    f.settings.SetText(Setting::FixedPrintDate, u"2027/01/02"_s);
    QCOMPARE(f.Get<QLabel>(u"Label10"_s)->text(), u"2027/01/02"_s);
}

// Each rule: a setting switched on (by the store, as the settings file does,
// or by a click) enables its controls; switched off again, disables them.
void TestfrmOption::enablingRules_data()
{
    // Keys travel as int and are cast back to Setting in enablingRules(). Each rule appears twice,
    // once driven by the store and once by a click, because loading a settings file and using the
    // mouse must lead to the same state.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QStringList>("enabled"); // enabled exactly while on
    QTest::addColumn<QStringList>("untouched"); // stay disabled
    QTest::addColumn<bool>("shown"); // the targets are also shown only while on
    auto k = [](Setting s) { return static_cast<int>(s); };
    for (bool click : { false, true }) {
        const char* how = click ? "click" : "store";
        // This box enables two controls, the cell list and the box for counting from zero. The
        // list of ticket numbers is named as untouched to catch a rule that enables the wrong
        // index.
        QTest::addRow("Check3(0) %s", how)
            << k(Setting::ShowStopOrder) << click << QStringList { u"Combo4(0)"_s, u"Check3(4)"_s }
            << QStringList { u"Combo4(1)"_s } << false;
        QTest::addRow("Check3(1) %s", how)
            << k(Setting::ShowTicketNumber) << click << QStringList { u"Combo4(1)"_s }
            << QStringList { u"Combo4(0)"_s } << false;
        QTest::addRow("Check3(2) %s", how) << k(Setting::ShowRouteNumber) << click
                                           << QStringList { u"Combo4(2)"_s } << QStringList {} << false;
        // Showing a data column needs both a cell to show it in and a column to read, hence two
        // lists for one box.
        QTest::addRow("Check3(3) %s", how)
            << k(Setting::ShowDataColumn) << click << QStringList { u"Combo4(3)"_s, u"Combo4(4)"_s }
            << QStringList { u"Check3(4)"_s } << false;
        // Counting from zero enables nothing itself, so the first list is empty. Only Check3(0)
        // may enable the cell list of the stop order.
        QTest::addRow("Check3(4) %s", how) << k(Setting::StopOrderFromZero) << click << QStringList {}
                                           << QStringList { u"Combo4(0)"_s } << false;
        QTest::addRow("Option3(1) %s", how)
            << k(Setting::PanelsPerState) << click
            << QStringList { u"Frame6(0)"_s, u"Frame6(1)"_s, u"Frame6(2)"_s } << QStringList {} << true;
        // Both frames of the preview page depend on this one box, so everything inside them, the
        // plug-in path and the date button included, is unusable until it is set.
        QTest::addRow("chkUseSeiriPrev %s", how)
            << k(Setting::UseTicketPreview) << click << QStringList { u"Frame10"_s, u"Frame7"_s }
            << QStringList {} << true;
    }
}

// Checks the controls three times: before the setting is on, while it is on, and after it is off
// again. The last pass catches a rule that only ever enables.
void TestfrmOption::enablingRules()
{
    QFETCH(int, key);
    QFETCH(bool, click);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, untouched);
    QFETCH(bool, shown);
    Fixture f;
    const Setting s = static_cast<Setting>(key);
    const bool radio = SettingsStore::Def(s).kind == SettingKind::Radio;
    auto* button = qobject_cast<QAbstractButton*>(f.dialog.findChild<QWidget*>(SettingsStore::Def(s).name));
    QVERIFY(button);
    // Looks at isHidden() and not isVisible(), because the dialog is not shown in this test and
    // nothing inside it would count as visible. A failed check leaves only this lambda; the test
    // goes on but is still reported as failed.
    auto check = [&](bool on) {
        for (const QString& name : enabled) {
            QWidget* w = f.dialog.findChild<QWidget*>(name);
            QVERIFY2(w && w->isEnabled() == on, qUtf8Printable(name));
            if (shown)
                QVERIFY2(w->isHidden() == !on, qUtf8Printable(name));
        }
        for (const QString& name : untouched)
            QVERIFY2(!f.dialog.findChild<QWidget*>(name)->isEnabled(), qUtf8Printable(name));
    };
    check(false);
    // Through the store, on is -1 for a radio button and 1 for a check box, following the store's
    // own convention for the two kinds.
    if (click)
        button->click();
    else
        f.settings.SetInt(s, radio ? -1 : 1);
    check(true);
    // Off again: the other radio of the group, or the box cleared.
    if (radio) {
        // A selected radio button cannot be clicked off, so the rule is reversed by selecting its
        // partner. In the store path this sets PanelsBuiltIn to -1 and relies on the group
        // clearing PanelsPerState.
        auto* other = f.Get<QRadioButton>(u"Option3"_s, 0);
        if (click)
            other->click();
        else
            f.settings.SetInt(Setting::PanelsBuiltIn, -1);
    } else if (click) {
        button->click();
    } else {
        f.settings.SetInt(s, 0);
    }
    check(false);
}

void TestfrmOption::radioClickKeepsSelection()
{
    // Switches between automatic and individual panels and checks that the hidden per-state pairs
    // do not lose their state.
    Fixture f;
    auto* builtIn = f.Get<QRadioButton>(u"Option3"_s, 7);
    // The per-state choice is kept while the frames are hidden and back.
    f.Get<QRadioButton>(u"Option3"_s, 1)->click();
    // Works only after the click on Option3(1), since the frame around this button is disabled
    // until then and a disabled button ignores click().
    f.Get<QRadioButton>(u"Option3"_s, 6)->click();
    f.Get<QRadioButton>(u"Option3"_s, 0)->click();
    // Clicking a button that is already selected must neither clear it nor write 0 to its setting.
    f.Get<QRadioButton>(u"Option3"_s, 0)->click(); // the selected one again
    QVERIFY(f.Get<QRadioButton>(u"Option3"_s, 0)->isChecked());
    QCOMPARE(f.settings.Int(Setting::PanelsBuiltIn), -1);
    f.Get<QRadioButton>(u"Option3"_s, 1)->click();
    QVERIFY(!builtIn->isChecked());
    QVERIFY(f.Get<QRadioButton>(u"Option3"_s, 6)->isChecked());
    QCOMPARE(f.settings.Int(Setting::PanelOffUser), -1);
    // Option3(3) belongs to the ON1 pair. It keeps its default although the OFF pair was changed,
    // which shows that the pairs do not share a group.
    QVERIFY(f.Get<QRadioButton>(u"Option3"_s, 3)->isChecked()); // the other pairs untouched
}

// Page selectors and the sound frames; both stay as left between openings.
void TestfrmOption::pages()
{
    // Leaves page 0 and sound frame 1, the state of a new dialog, before opening it. Otherwise a
    // dialog that fell back to its first page on opening would still pass.
    Fixture f;
    f.Get<QPushButton>(u"Option1"_s, 4)->click();
    QCOMPARE(f.dialog.FrontPage(), 4);
    QVERIFY(!f.Get<QPushButton>(u"Option1"_s, 0)->isChecked());
    QVERIFY(f.Get<QGroupBox>(u"Frame1"_s, 0)->isHidden());
    QVERIFY(!f.Get<QGroupBox>(u"Frame1"_s, 4)->isHidden());
    f.Get<QPushButton>(u"Option5"_s, 0)->click();
    QCOMPARE(f.dialog.FrontSoundFrame(), 0);
    QVERIFY(f.Get<QGroupBox>(u"Frame2"_s, 1)->isHidden());
    QVERIFY(!f.Get<QGroupBox>(u"Frame2"_s, 0)->isHidden());
    // Page 3 cannot be opened by the user.
    QTest::mouseClick(f.Get<QPushButton>(u"Option1"_s, 3), Qt::LeftButton);
    QCOMPARE(f.dialog.FrontPage(), 4);

    for (int opening = 0; opening < 2; ++opening) {
        // The values are taken inside the callback but compared after it. A failing QCOMPARE
        // inside would return before OK is pressed, and the dialog would stay open until the guard
        // timer ends it.
        int page = -1, sound = -1;
        f.ExecWith([&] {
            page = f.dialog.FrontPage();
            sound = f.dialog.FrontSoundFrame();
            f.Get<QPushButton>(u"Command4"_s)->click();
        });
        QCOMPARE(page, 4);
        QCOMPARE(sound, 0);
    }
}

// Esc and the window system's close request leave the dialog open; OK
// applies the settings and hides it.
void TestfrmOption::okOnlyCloses()
{
    // Tries three ways of closing while the dialog is open, noting the outcome of each, and checks
    // them after exec() has returned.
    Fixture f;
    bool openAfterEsc = false, openAfterClose = false, boardUntouched = false;
    const int result = f.ExecWith([&] {
        QTest::keyClick(&f.dialog, Qt::Key_Escape);
        openAfterEsc = f.dialog.isVisible();
        f.dialog.close();
        // Sent to the native window's handle, this takes the path of a close request from the
        // window system, unlike the close() call above. The handle exists because the dialog is
        // shown, and a refused request must end up not accepted.
        QCloseEvent request;
        QCoreApplication::sendEvent(f.dialog.windowHandle(), &request);
        openAfterClose = f.dialog.isVisible() && !request.isAccepted();
        boardUntouched = f.board.log.isEmpty();
        // Changes a setting just before OK, so that the first log entry, labels 0, proves the
        // board received the value as it stood at that moment.
        f.settings.SetInt(Setting::ShowTicketLabels, 0);
        f.Get<QPushButton>(u"Command4"_s)->click();
    });
    // Rules out the guard timer, which would have ended the dialog with -1.
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(openAfterEsc);
    QVERIFY(openAfterClose);
    QVERIFY(boardUntouched);
    QVERIFY(f.dialog.isHidden());
    // Applying the settings writes seven entries, so a second run would show up here as fourteen.
    QCOMPARE(f.board.log.size(), 7); // SetProp ran once
    QCOMPARE(f.board.log.first(), u"labels 0"_s);
    QCOMPARE(f.board.log.last(), u"backlight 0"_s);
}

// One row for each press of a picker button: what the picker answers, what must be stored
// afterwards, what it must have been asked, and whether a warning follows. Where a pick is
// cancelled or refused, the expected value is the /old that pickers() stores first.
void TestfrmOption::pickers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("refused");
    auto k = [](Setting s) { return static_cast<int>(s); };
    // These texts have the exact form the fixture's picker lambdas record, so a change of format
    // there has to be repeated here.
    const QString folder = u"folder フォルダーを選択してください"_s;
    const QString sound = u"file サウンドの選択 "_s + kSoundFilter;
    const QString panel = u"file パネル画像の選択 "_s + kPanelFilter;
    QTest::newRow("fare folder") << "Command3" << 0 << u"/data/運賃"_s << k(Setting::FareFolder)
                                 << u"/data/運賃"_s << folder << false;
    QTest::newRow("tape folder cancelled")
        << "Command3" << 1 << QString() << k(Setting::AnnouncementFolder) << u"/old"_s << folder << false;
    // Code page 932 has no Hangul, so the settings file could not hold this path. It must be
    // refused with a message and the earlier value kept.
    QTest::newRow("folder outside code page 932")
        << "Command3" << 0 << u"/data/한글"_s << k(Setting::FareFolder) << u"/old"_s << folder << true;
    QTest::newRow("sound 7, upper-case ending")
        << "cmdSelectSound" << 7 << u"/s/送り.WAV"_s << k(Setting::SoundStep) << u"/s/送り.WAV"_s << sound
        << false;
    QTest::newRow("sound 0 cancelled")
        << "cmdSelectSound" << 0 << QString() << k(Setting::SoundRouteSet) << u"/old"_s << sound << false;
    QTest::newRow("sound outside code page 932") << "cmdSelectSound" << 10 << u"/s/café.wav"_s
                                                 << k(Setting::SoundStepValue3) << u"/old"_s << sound << true;
    QTest::newRow("panel ON2") << "Command6" << 2 << u"/p/on2.jpg"_s << k(Setting::PanelOn2File)
                               << u"/p/on2.jpg"_s << panel << false;
}

// Plants an old value, presses the button, and checks the question, the store, the text box and
// the message count together. An empty answer stands for a cancelled picker.
void TestfrmOption::pickers()
{
    QFETCH(QString, button);
    QFETCH(int, index);
    QFETCH(QString, answer);
    QFETCH(int, key);
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, refused);
    Fixture f;
    const Setting s = static_cast<Setting>(key);
    f.settings.SetText(s, u"/old"_s);
    f.answer = answer;
    // Command6 sits in a frame that is disabled by default, and click() does nothing on a disabled
    // button. Buttons on pages behind the front one need no such step, since click() works on
    // hidden ones.
    f.settings.SetInt(Setting::PanelsPerState, -1); // the per-state picture frames usable
    // Prepared for every row, although only the refused ones raise a message.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.Get<QPushButton>(button, index)->click();
    QCOMPARE(f.asked, QStringList { asked });
    QCOMPARE(f.settings.Text(s), stored);
    // The text box must agree with the store also after a refusal or a cancel, when no new value
    // was written.
    QCOMPARE(f.dialog.findChild<QLineEdit*>(SettingsStore::Def(s).name)->text(), stored);
    QCOMPARE(MessageBox::Count(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(MessageBox::Last().icon, QMessageBox::Warning);
        QVERIFY(MessageBox::Last().text.contains(answer));
        QVERIFY(MessageBox::Last().text.contains(u"使用できません"_s));
    }
}

// A typed character the settings file cannot hold is refused as a picked path
// is: the message, and the box keeps the text it had.
void TestfrmOption::typedPaths_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("start"); // stored before typing
    QTest::addColumn<int>("cursor"); // where typing begins; -1 at the end
    QTest::addColumn<QString>("typed"); // one key per character, \b Backspace
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("refused"); // the text in the message; none when empty

    // The refused column holds the whole text as it would have become, not just the rejected
    // character, because the message shows that text.
    QTest::newRow("plain ASCII") << "Text2" << 0 << u""_s << -1 << u"/data/fares"_s << u"/data/fares"_s
                                 << QString();
    QTest::newRow("Japanese of code page 932, NEC and IBM rows, half-width kana")
        << "txtSelectSound" << 7 << u""_s << -1 << u"/音/送り①髙ｱ.wav"_s << u"/音/送り①髙ｱ.wav"_s
        << QString();
    // The accented letter is turned away after /p/caf, and the typing that follows carries on from
    // there, giving /p/caf.bmp. The single message names /p/café, as the ending had not been typed
    // yet.
    QTest::newRow("accented letter, typing goes on")
        << "txtSelectPanel" << 1 << u""_s << -1 << u"/p/café.bmp"_s << u"/p/caf.bmp"_s << u"/p/café"_s;
    // Typing starts at position 3, just before the dot. The emoji is refused and the cursor must
    // stay at 3, so the x lands there and gives /t/x.4SP. A cursor sent to the end would give
    // /t/.4SPx.
    QTest::newRow("emoji in the middle: the cursor stays")
        << "txtSeiriPlgDir" << -1 << u"/t/.4SP"_s << 3 << u"😀x"_s << u"/t/x.4SP"_s << u"/t/😀.4SP"_s;
    QTest::newRow("wave dash, only a look-alike in code page 932")
        << "Text2" << 1 << u"/d"_s << -1 << u"/〜"_s << u"/d/"_s << u"/d/〜"_s;
    // The stored text already holds a character that would be refused. Typing 1 is still accepted,
    // the two Backspaces remove the 1 and then the bad character, and 2 completes /s/2. Refusing
    // each edit while the bad character is present would make the box impossible to repair.
    QTest::newRow("a text from a damaged file can be mended")
        << "txtSelectSound" << 0 << u"/s/\uFFFD"_s << -1 << u"1\b\b2"_s << u"/s/2"_s << QString();
}

// Types one character at a time, as the check runs on each edit. Pasting the whole text at once
// would not show where the cursor stands after a refusal.
void TestfrmOption::typedPaths()
{
    QFETCH(QString, box);
    QFETCH(int, index);
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, refused);
    Fixture f;
    f.settings.SetInt(Setting::PanelsPerState, -1); // the per-state picture frames usable
    f.settings.SetInt(Setting::UseTicketPreview, 1); // the plug-in frame usable
    auto* edit = f.Get<QLineEdit>(box, index);
    // Goes from the box to its setting by object name, so the rows need not list the key.
    const Setting key = SettingsStore::Find(edit->objectName()).value();
    f.settings.SetText(key, start);
    if (cursor >= 0)
        edit->setCursorPosition(cursor);
    // Steps by code point and not by QChar. An emoji takes two UTF-16 units, and sending them
    // separately would produce two invalid halves and two key events.
    for (char32_t c : typed.toUcs4()) {
        // A box that opened for real would wait for a click.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // Backspace has to go out as a real key; sent as text like the other characters, it would
        // not stand for the key that deletes.
        if (c == U'\b')
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::sendKeyEvent(
                QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
    QCOMPARE(f.settings.Text(key), stored);
    QCOMPARE(edit->text(), stored);
    // At most one message per row: a refusal that puts the old text back must not set off a second
    // check and a second warning.
    QCOMPARE(MessageBox::Count(), refused.isEmpty() ? 0 : 1);
    if (!refused.isEmpty()) {
        QCOMPARE(MessageBox::Last().icon, QMessageBox::Warning);
        QCOMPARE(MessageBox::Last().text, Cp932::RefusedPathText(refused));
    }
}

void TestfrmOption::filters()
{
    // Description and pattern, each ended by NUL, one more NUL at the end.
    QCOMPARE(frmOption::SoundFilter(), QString(kSoundFilter).replace(u'|', QChar(0)));
    QCOMPARE(frmOption::PanelFilter(), QString(kPanelFilter).replace(u'|', QChar(0)));
}

// The colour picker gets the button's colour and the user colour table, which
// it changes in place; the preview follows at once, the board only at OK.
void TestfrmOption::colourPicker()
{
    // The picker is replaced after the dialog was built, and its lambda keeps both the colour it
    // was offered and the address of the table.
    Fixture f;
    quint32 offered = 0;
    SettingsStore::CustColorTable* table = nullptr;
    bool choose = true;
    f.answers.colour = [&](QWidget*, quint32& colour, SettingsStore::CustColorTable& t) {
        offered = colour;
        table = &t;
        t[16] = 0x123456;
        colour = 0x00FF00;
        return choose;
    };
    f.Get<QPushButton>(u"Command8"_s, 1)->click();
    QCOMPARE(offered, 0x969696u);
    // Compares addresses, so handing the picker a copy of the table fails here even if the
    // contents match.
    QCOMPARE(table, &f.settings.CustColors());
    QCOMPARE(f.settings.CustColors()[16], 0x123456u);
    QCOMPARE(f.settings.Int(Setting::SegmentOffColour), 0x00FF00);
    QCOMPARE(f.Get<ColourButton>(u"Command8"_s, 1)->Colour(), 0x00FF00u);
    QCOMPARE(f.dialog.Preview()->BaseForeColor(), 0x00FF00u);
    QVERIFY(f.board.log.isEmpty());

    // The lambda still overwrites the colour with green before returning false. The dialog must go
    // by the return value and discard the changed variable.
    choose = false; // cancelled: the colour stays
    f.Get<QPushButton>(u"Command5"_s, 2)->click();
    QCOMPARE(offered, 0x80C0FFu);
    QCOMPARE(f.settings.Int(Setting::LabelColourOn2), 0x80C0FF);
    choose = true;
    f.Get<QPushButton>(u"Command9"_s, 0)->click();
    QCOMPARE(f.settings.Int(Setting::ScrollerBackColour), 0x00FF00);
}

// Picks a date once and cancels once, checking each time which date the picker starts from.
void TestfrmOption::datePicker()
{
    Fixture f;
    QDate offered;
    QDate answer(2027, 1, 5);
    f.answers.date = [&](QWidget*, QDate& d) {
        offered = d;
        // An invalid QDate plays the user cancelling; the date passed in is then left alone.
        if (!answer.isValid())
            return false;
        d = answer;
        return true;
    };
    // By default the date button cannot be used. Either the button or its frame may be the
    // disabled one, as both have the same effect for the user.
    QVERIFY(!f.Get<QPushButton>(u"Command7"_s)->isEnabled() || !f.Get<QWidget>(u"Frame7"_s)->isEnabled());
    f.settings.SetInt(Setting::UseTicketPreview, 1); // the date frame usable
    f.Get<QPushButton>(u"Command7"_s)->click();
    QCOMPARE(offered, QDate(2026, 12, 20));
    // Month and day are padded to two digits, so 5 January is stored as 2027/01/05.
    QCOMPARE(f.settings.Text(Setting::FixedPrintDate), u"2027/01/05"_s);
    QCOMPARE(f.Get<QLabel>(u"Label10"_s)->text(), u"2027/01/05"_s);
    answer = QDate(); // cancelled
    f.Get<QPushButton>(u"Command7"_s)->click();
    // The second opening starts from the date just stored and not from today.
    QCOMPARE(offered, QDate(2027, 1, 5));
    QCOMPARE(f.settings.Text(Setting::FixedPrintDate), u"2027/01/05"_s);
}

// Uses the fixture's picker, so no file manager is started. The index of the button decides the
// folder: 0 for the fare data and 1 for the announcements.
void TestfrmOption::openFolder()
{
    Fixture f;
    f.settings.SetText(Setting::AnnouncementFolder, u"/tape/データ"_s);
    f.Get<QPushButton>(u"Command10"_s, 1)->click();
    f.Get<QPushButton>(u"Command10"_s, 0)->click(); // empty: asked, nothing reported
    QCOMPARE(f.asked, QStringList({ u"open /tape/データ"_s, u"open "_s }));
    QCOMPARE(MessageBox::Count(), 0);
    // A failure is told, with the folder and the reason.
    f.openFailure = u"理由"_s;
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.Get<QPushButton>(u"Command10"_s, 1)->click();
    QCOMPARE(MessageBox::Count(), 1);
    QCOMPARE(MessageBox::Last().icon, QMessageBox::Warning);
    QCOMPARE(MessageBox::Last().text, u"フォルダー「/tape/データ」を開けませんでした。\n理由"_s);
    // The button keeps its caption.
    QCOMPARE(
        f.Get<QPushButton>(u"Command10"_s, 1)->text(), u"上記放送用データの場所をエクスプローラで開く"_s);
}

// Calls the real library function without a dialog, since the other tests replace it and would not
// notice a change in its messages.
void TestfrmOption::openFolderReasons()
{
    const auto open = OptionPickers::Library().openFolder;
    QCOMPARE(open(QString()), QString()); // nothing to open, nothing to tell
    QCOMPARE(open(u"/nonexistent/運賃"_s), u"このフォルダーはありません。"_s);
    // Without xdg-open (the package suggests xdg-utils) the reason names it.
    QTemporaryDir dir;
    const QByteArray path = qgetenv("PATH");
    // An empty directory as the whole search path makes xdg-open impossible to find, whether or
    // not it is installed on the machine.
    qputenv("PATH", QFile::encodeName(dir.path()));
    const QString why = open(dir.path());
    // Restored before the check, because a failing QVERIFY2 returns at once and would leave the
    // rest of the run without its search path.
    qputenv("PATH", path);
    QVERIFY2(why.contains(u"xdg-utils"_s), qPrintable(why));
}

// A settings file loads straight into the store: the preview colours and
// the plug-in box follow it.
void TestfrmOption::followsLoadedStore()
{
    // Writes to the store as loading would and touches no control, so the preview and the box can
    // only have changed through the binding.
    Fixture f;
    f.settings.SetInt(Setting::CellBackColour, 0x0000FF);
    f.settings.SetText(Setting::TicketPlugin, u"/p/a.4SP"_s);
    QCOMPARE(f.dialog.Preview()->BackColor(), 0x0000FFu);
    QCOMPARE(f.Get<QLineEdit>(u"txtSeiriPlgDir"_s)->text(), u"/p/a.4SP"_s);
    QVERIFY(f.board.log.isEmpty()); // nothing reaches the board before OK
}

// Every row of the dialog's table carries the id its code looks it up by.
void TestfrmOption::idsNameTheRows()
{
    // The enumeration value doubles as the row's id, so the cast back must lead to the same name.
    // A row added without its id, or with the id of another one, fails here.
    for (const ControlRow& r : frmOptionTable()) {
        QVERIFY2(r.id >= 0, qUtf8Printable(r.FullName()));
        QCOMPARE(OptionControlName(static_cast<OptionControl>(r.id)), r.name);
    }
}

// Makes its own dialog because the fixture builds all pages in advance, which would hide what is
// tested here. Only page 0 exists after construction; another page is built when its selector is
// pressed or one of its controls is asked for.
void TestfrmOption::pagesAreBuiltWhenFirstShown()
{
    SettingsStore settings { [] { return QDate(2026, 12, 20); } };
    Recorder board;
    frmOption dialog { settings, board, board };
    QVERIFY(dialog.PageBuilt(0));
    for (int i = 1; i < 6; ++i)
        QVERIFY2(!dialog.PageBuilt(i), qPrintable(QString::number(i)));
    QVERIFY(!dialog.findChild<QWidget*>(u"Combo3"_s));

    // The store changes while the page is not built: the page shows it once built.
    settings.SetInt(Setting::ScrollerFont, 2);
    settings.SetInt(Setting::StopNamesBold, 1);
    // The selector of page 3 is normally disabled and would ignore click(), so the test enables it
    // first.
    dialog.Get<QPushButton>(OptionControl::Option1, 3)->setEnabled(true);
    dialog.Get<QPushButton>(OptionControl::Option1, 3)->click();
    QVERIFY(dialog.PageBuilt(3));
    // Opening one page must not build its neighbours.
    QVERIFY(!dialog.PageBuilt(2));
    auto* combo = dialog.Get<QComboBox>(OptionControl::Combo3);
    // The dialog itself is not shown here, so isVisible() would be false. isVisibleTo() tells
    // whether the list would appear if the dialog were.
    QVERIFY(combo && combo->isVisibleTo(&dialog));
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(dialog.Get<QCheckBox>(OptionControl::Check4)->isChecked(), true);
    // Bound both ways, once.
    settings.SetInt(Setting::ScrollerFont, 4);
    QCOMPARE(combo->currentIndex(), 4);
    // Setting the position in code does not emit activated(), which Qt reserves for a choice by
    // the user. Emitting it by hand completes the imitation, and the store must then take the new
    // position.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCOMPARE(settings.Int(Setting::ScrollerFont), 1);

    // A control asked for builds its page, with its handlers: the check box
    // enables its list.
    auto* check = dialog.Get<QCheckBox>(OptionControl::Check3, 1);
    // Page 2 was still unbuilt a moment ago, so the lookup itself must have built it.
    QVERIFY(check && dialog.PageBuilt(2));
    // Checked before the click, to show that a page built this way starts with its enabling rules
    // already applied.
    QVERIFY(!dialog.Control(OptionControl::Combo4, 1)->isEnabled());
    check->click();
    QVERIFY(dialog.Control(OptionControl::Combo4, 1)->isEnabled());
    QCOMPARE(settings.Int(Setting::ShowTicketNumber), 1);
}

// Supplies main() with an application object, which widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestfrmOption)
#include "TestfrmOption.moc"
