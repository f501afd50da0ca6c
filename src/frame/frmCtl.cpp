#include "frame/frmCtl.h"

#include "controls/widgets/ChimeiCtl_B.h"
#include "fare/FareController.h"
#include "frame/Form1.h"
#include "platform/widgets/MessageBox.h"
#include "frame/PanelPicture.h"
#include "frame/Region.h"
#include "platform/Colour.h"
#include "platform/Twips.h"
#include "platform/Cp932.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <vector>

namespace {

QFont MsFont(const QString& family, double points, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(Twips::PointsToPx(points));
    f.setBold(bold);
    return f;
}

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

void SetForeColor(QWidget* w, quint32 bgr)
{
    // The disabled group keeps a grey of its own, so a dead button looks dead.
    QPalette pal = w->palette();
    const QColor c = ColorFromBgr(bgr);
    const QColor dead(128, 128, 128);
    for (const auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text }) {
        pal.setColor(QPalette::Active, role, c);
        pal.setColor(QPalette::Inactive, role, c);
        pal.setColor(QPalette::Disabled, role, dead);
    }
    w->setPalette(pal);
}

void SetBackColor(QWidget* w, quint32 bgr)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(bgr));
    pal.setColor(QPalette::Button, ColorFromBgr(bgr));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// A control of the default look inside the black window.
void UseDefaultLook(QWidget* w)
{
    // Every role set explicitly, or the black of the window would be inherited.
    const QPalette app = QGuiApplication::palette();
    QPalette pal = w->palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            const auto role = static_cast<QPalette::ColorRole>(r);
            if (role != QPalette::NoRole)
                pal.setColor(group, role, app.color(group, role));
        }
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips::Rect(left, top, width, height));
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, quint32 fore)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    SetForeColor(l, fore);
    return l;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QListWidget* MakeDigitList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    for (int d = 0; d <= 9; ++d)
        list->addItem(QString::number(d));
    list->setFont(MsFont(kGothic, 12.75));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    // Digit wheels: the neighbour covers the bar, so the wheel and arrow keys scroll.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setFrameShape(QFrame::Box);
    UseDefaultLook(list);
    return list;
}

} // namespace

void WrapButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWrapAnywhere, text());
}

void InputFrameBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        emit EmptyAreaDoubleClicked();
    QFrame::mouseDoubleClickEvent(event);
}

HScrollBar::HScrollBar(int leftEnd, int rightEnd, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent)
    , leftEnd_(leftEnd)
    , rightEnd_(rightEnd)
{
    setRange(std::min(leftEnd, rightEnd), std::max(leftEnd, rightEnd));
    connect(this, &QScrollBar::valueChanged, this, &HScrollBar::Change);
}

int HScrollBar::Value() const
{
    return leftEnd_ > rightEnd_ ? leftEnd_ + rightEnd_ - value() : value();
}

void HScrollBar::SetValue(int v)
{
    v = std::clamp(v, minimum(), maximum());
    setValue(leftEnd_ > rightEnd_ ? leftEnd_ + rightEnd_ - v : v);
}

PreviewBox::PreviewBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewBox::Clear()
{
    image_.fill(Qt::white);
    update();
}

void PreviewBox::resizeEvent(QResizeEvent*)
{
    if (image_.size() != size()) {
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.fill(Qt::white);
    }
}

void PreviewBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

frmCtl::frmCtl(SettingsStore& settings, Form1& board, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , settings_(settings)
    , board_(board)
{
    setObjectName(QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    setFont(MsFont(kPGothic, 9));
    SetBackColor(this, 0x000000);
    SetForeColor(this, 0xFFFFFF);
    setFixedSize(Twips::ToPx(kFoldedWidthTwips - kBorderTwips), Twips::ToPx(kClientHeightTwips));

    BuildKeypadFrame();
    BuildListFrame();
    BuildRightSide();
    BuildShortcuts();

    // Before the settings are read the digit lists lie in front.
    Frame1[1]->hide();
    Frame1[0]->show();
    Frame1[0]->raise();

    versionBox = [](Vor4Hwnd owner, const QByteArray& text) { Call_dlg110(owner, 1, text.constData()); };
}

frmCtl::~frmCtl() = default;

void frmCtl::BuildKeypadFrame()
{
    auto* frame = new InputFrameBox(this);
    frame->setObjectName(QStringLiteral("Frame1(1)"));
    Place(frame, 30, -60, 1995, 2625);
    SetBackColor(frame, 0x000000);
    Frame1[1] = frame;
    connect(frame, &InputFrameBox::EmptyAreaDoubleClicked, this, [this] { Frame1DblClick(1); });

    Label9 = MakeLabel(frame, QStringLiteral("Label9"), QString(), 0xFFFFFF);
    Place(Label9, 255, 165, 1545, 330);
    Label9->setFrameStyle(QFrame::Box | QFrame::Plain);

    const QFont displayFont = MsFont(kGothic, 14.25);
    const std::array<QRect, 3> displays = { Twips::Rect(225, 180, 810, 315), Twips::Rect(1125, 180, 150, 150),
        Twips::Rect(1290, 180, 465, 270) };
    for (int i = 0; i < 3; ++i) {
        auto* l = MakeLabel(
            frame, QStringLiteral("Label2(%1)").arg(i), i == 1 ? QStringLiteral("-") : QString(), 0x000080FF);
        l->setGeometry(displays[static_cast<size_t>(i)]);
        l->setFont(displayFont);
        Label2[static_cast<size_t>(i)] = l;
    }
    Label2[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2[2]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label2[1]->setAlignment(Qt::AlignCenter);

    const QFont keyFont = MsFont(kPGothic, 15.75, true);
    const QFont smallKeyFont = MsFont(kPGothic, 8.25, true);
    const std::array<int, 3> keyLeft = { 330, 810, 1290 };
    for (int i = 0; i < 12; ++i) {
        const QString caption = i < 10 ? QString::number(i)
            : i == 10                  ? QStringLiteral("系統")
                                       : QStringLiteral("区間");
        auto* key = MakeButton(frame, QStringLiteral("CommandButton1(%1)").arg(i), caption);
        if (i >= 1 && i <= 9) {
            const int row = (9 - i) / 3; // 7 8 9 / 4 5 6 / 1 2 3
            const int col = (i - 1) % 3;
            const std::array<int, 3> tops = { 570, 975, 1395 };
            Place(key, keyLeft[static_cast<size_t>(col)], tops[static_cast<size_t>(row)], 450, 390);
        } else if (i == 0) {
            Place(key, 330, 1815, 450, 405);
        } else {
            Place(key, i == 10 ? 810 : 1290, 1815, 450, 390);
        }
        key->setFont(i < 10 ? keyFont : smallKeyFont);
        SetBackColor(key, i < 10 ? 0x00E0E0E0 : 0x0000FFFF);
        SetForeColor(key, 0x000000);
        connect(key, &QPushButton::clicked, this, [this, i] {
            if (controller_)
                controller_->CommandButton1Click(i);
        });
        CommandButton1[static_cast<size_t>(i)] = key;
    }
    CommandButton1[10]->setToolTip(QStringLiteral("系統の入力 (R)"));
    CommandButton1[11]->setToolTip(QStringLiteral("区間の入力 (S)"));

    Command1[1] = MakeButton(frame, QStringLiteral("Command1(1)"), QStringLiteral("リセット"));
    Place(Command1[1], 330, 2250, 1380, 315);
    UseDefaultLook(Command1[1]);
    Command1[1]->setToolTip(QStringLiteral("系統設定 (Enter)"));
    connect(Command1[1], &QPushButton::clicked, this, [this] {
        if (controller_)
            controller_->Command1Click(1);
    });
}

void frmCtl::BuildListFrame()
{
    auto* frame = new InputFrameBox(this);
    frame->setObjectName(QStringLiteral("Frame1(0)"));
    Place(frame, 30, -60, 1995, 2625);
    SetBackColor(frame, 0x000000);
    Frame1[0] = frame;
    connect(frame, &InputFrameBox::EmptyAreaDoubleClicked, this, [this] { Frame1DblClick(0); });

    Label5 = MakeLabel(frame, QStringLiteral("Label5"), QStringLiteral("系統設定"), 0xFFFFFF);
    Place(Label5, 225, 255, 1530, 375);
    Label5->setFont(MsFont(kPGothic, 14.25));
    Label5->setAlignment(Qt::AlignCenter);
    Label6 = MakeLabel(frame, QStringLiteral("Label6"), QStringLiteral("系　統"), 0xFFFFFF);
    Place(Label6, 240, 705, 735, 210);
    Label7 = MakeLabel(frame, QStringLiteral("Label7"), QStringLiteral("区間"), 0xFFFFFF);
    Place(Label7, 1425, 705, 495, 210);

    const std::array<int, 5> routeLeft = { 90, 285, 480, 675, 870 };
    for (int i = 0; i < 5; ++i) {
        auto* list = MakeDigitList(frame, QStringLiteral("List2(%1)").arg(i));
        Place(list, routeLeft[static_cast<size_t>(i)], 915, 465, 315);
        list->raise(); // each list lies over the one before it
        List2[static_cast<size_t>(i)] = list;
    }
    Picture1 = new QWidget(frame);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Place(Picture1, 1065, 825, 165, 465);
    SetBackColor(Picture1, 0x000000);
    Picture1->raise();
    const std::array<int, 3> sectionLeft = { 1230, 1470, 1710 };
    for (int i = 0; i < 3; ++i) {
        auto* list = MakeDigitList(frame, QStringLiteral("List3(%1)").arg(i));
        Place(list, sectionLeft[static_cast<size_t>(i)], 915, 225, 315);
        List3[static_cast<size_t>(i)] = list;
    }
    for (int i = 0; i < 5; ++i) {
        auto* list = List2[static_cast<size_t>(i)];
        connect(list, &QListWidget::clicked, this, [this, i] { ListClicked(true, i); });
        connect(list, &QListWidget::currentRowChanged, this, [this, i] {
            if (QGuiApplication::mouseButtons() == Qt::NoButton)
                ListClicked(true, i); // moved by keyboard
        });
    }
    for (int i = 0; i < 3; ++i) {
        auto* list = List3[static_cast<size_t>(i)];
        connect(list, &QListWidget::clicked, this, [this, i] { ListClicked(false, i); });
        connect(list, &QListWidget::currentRowChanged, this, [this, i] {
            if (QGuiApplication::mouseButtons() == Qt::NoButton)
                ListClicked(false, i);
        });
    }

    Command1[0] = MakeButton(frame, QStringLiteral("Command1(0)"), QStringLiteral("リセット"));
    Place(Command1[0], 105, 1455, 1845, 315);
    UseDefaultLook(Command1[0]);
    Command1[0]->setToolTip(QStringLiteral("系統設定 (Enter)"));
    connect(Command1[0], &QPushButton::clicked, this, [this] {
        if (controller_)
            controller_->Command1Click(0);
    });
}

void frmCtl::BuildRightSide()
{
    Check1 = MakeButton(this, QStringLiteral("Check1"), QStringLiteral("表示消去"));
    Check1->setCheckable(true);
    Place(Check1, 2130, 75, 1275, 375);
    UseDefaultLook(Check1);
    Check1->setEnabled(false);
    connect(Check1, &QPushButton::clicked, this, [this](bool pressed) {
        if (controller_)
            controller_->Check1Click(pressed);
    });

    const std::array<QString, 2> stepCaption = { QStringLiteral("データ戻し"), QStringLiteral("データ送り") };
    const std::array<QString, 2> stepTip
        = { QStringLiteral("データ戻し (← / PageUp)"), QStringLiteral("データ送り (→ / PageDown / Space)") };
    for (int i = 0; i < 2; ++i) {
        auto* b = new WrapButton(stepCaption[static_cast<size_t>(i)], this);
        b->setObjectName(QStringLiteral("Command2(%1)").arg(i));
        b->setFocusPolicy(Qt::TabFocus);
        Place(b, i == 0 ? 2070 : 2730, 495, i == 0 ? 645 : 690, 750);
        UseDefaultLook(b);
        SetBackColor(b, 0x0000FFFF);
        SetForeColor(b, 0x000000);
        b->setToolTip(stepTip[static_cast<size_t>(i)]);
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (controller_)
                controller_->Command2Click(i);
        });
        Command2[static_cast<size_t>(i)] = b;
    }

    grpM_Tape = new QGroupBox(QStringLiteral("音合使用不可"), this);
    grpM_Tape->setObjectName(QStringLiteral("grpM_Tape"));
    Place(grpM_Tape, 2085, 1260, 1290, 1275);
    UseDefaultLook(grpM_Tape);
    cmdTapeBack = MakeButton(grpM_Tape, QStringLiteral("cmdTapeBack"), QStringLiteral("戻し"));
    Place(cmdTapeBack, 90, 270, 540, 450);
    cmdTapeNext = MakeButton(grpM_Tape, QStringLiteral("cmdTapeNext"), QStringLiteral("送り"));
    Place(cmdTapeNext, 660, 270, 540, 450);
    cmdTapeStop = MakeButton(grpM_Tape, QStringLiteral("cmdTapeStop"), QStringLiteral("■"));
    Place(cmdTapeStop, 90, 780, 540, 390);
    cmdTapeSet = MakeButton(grpM_Tape, QStringLiteral("cmdTapeSet"), QStringLiteral("調整"));
    Place(cmdTapeSet, 660, 780, 540, 390);
    for (auto* b : { cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet })
        b->setEnabled(false);
    grpM_Tape->setEnabled(false);

    Frame2 = new QGroupBox(QStringLiteral("バックライト"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Place(Frame2, 3465, 60, 1695, 720);
    UseDefaultLook(Frame2);
    const std::array<QString, 3> lightCaption
        = { QStringLiteral("OFF"), QStringLiteral("ON1"), QStringLiteral("ON2") };
    const std::array<quint32, 3> lightColor = { 0x000000, 0x0000FF, 0xFF0000 };
    backlight_.setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        auto* b
            = MakeButton(Frame2, QStringLiteral("Option4(%1)").arg(i), lightCaption[static_cast<size_t>(i)]);
        b->setCheckable(true);
        Place(b, 90 + i * 525, 240, 480, 390);
        SetForeColor(b, lightColor[static_cast<size_t>(i)]);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        backlight_.addButton(b, i);
        Option4[static_cast<size_t>(i)] = b;
    }
    Option4[0]->setChecked(true);
    connect(&backlight_, &QButtonGroup::idClicked, this, [this](int id) { Option4_Click(id); });

    Frame6 = new QFrame(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Place(Frame6, 3450, 780, 1725, 1410);
    SetBackColor(Frame6, 0x000000);
    Label3[0] = MakeLabel(Frame6, QStringLiteral("Label3(0)"), QStringLiteral("ｽｸﾛｰﾙ速度"), 0xFFFFFF);
    Place(Label3[0], 60, 150, 945, 240);
    Label3[1] = MakeLabel(Frame6, QStringLiteral("Label3(1)"), QStringLiteral("ｽｸﾛｰﾙ間隔"), 0xFFFFFF);
    Place(Label3[1], 60, 645, 945, 240);
    for (int i = 0; i < 2; ++i) {
        auto* bar = i == 0 ? new HScrollBar(2000, 1, Frame6) : new HScrollBar(3000, 0, Frame6);
        bar->setObjectName(QStringLiteral("HScroll1(%1)").arg(i));
        UseDefaultLook(bar);
        bar->setSingleStep(1);
        bar->setPageStep(100);
        bar->SetValue(i == 0 ? 1 : 0);
        if (i == 0)
            Place(bar, 120, 405, 1440, 180);
        else
            Place(bar, 135, 900, 1410, 180);
        connect(bar, &HScrollBar::Change, this, [this, i] { HScroll1Change(i); });
        HScroll1[static_cast<size_t>(i)] = bar;
        bar->setToolTip(QStringLiteral("停名のスクロール（停名表示器の表示・非表示は T）"));

        auto* value = MakeLabel(
            Frame6, QStringLiteral("Label1(%1)").arg(i), QString::number(bar->Value()), 0x0080C0FF);
        Place(value, 1050, i == 0 ? 135 : 615, 570, 240);
        value->setFrameStyle(QFrame::Box | QFrame::Plain);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label1[static_cast<size_t>(i)] = value;
    }
    Check2 = new QCheckBox(QStringLiteral("深夜料金"), Frame6);
    Check2->setObjectName(QStringLiteral("Check2"));
    Place(Check2, 105, 1125, 1515, 270);
    SetBackColor(Check2, 0x00800000);
    SetForeColor(Check2, 0x00C0FFFF);

    Command4 = MakeButton(this, QStringLiteral("Command4"), QStringLiteral("設定..."));
    Place(Command4, 3450, 2250, 840, 300);
    UseDefaultLook(Command4);
    Command4->setEnabled(false); // until an options dialog is installed
    connect(Command4, &QPushButton::clicked, this, &frmCtl::Command4Click);

    Command8 = MakeButton(this, QStringLiteral("Command8"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"));
    Place(Command8, 4290, 2250, 870, 300);
    UseDefaultLook(Command8);
    connect(Command8, &QPushButton::clicked, this, &frmCtl::Command8Click);

    Check4 = MakeButton(this, QStringLiteral("Check4"), QStringLiteral(">>"));
    Check4->setCheckable(true);
    Place(Check4, 4935, 45, 330, 300);
    UseDefaultLook(Check4);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    connect(Check4, &QPushButton::toggled, this, &frmCtl::Check4Click);

    Label4 = MakeLabel(this, QStringLiteral("Label4"), QStringLiteral("整理券プレビュー"), 0xFFFFFF);
    Place(Label4, 5370, 135, 2000, 240);
    picSeirikenPrev = new PreviewBox(this);
    picSeirikenPrev->setObjectName(QStringLiteral("picSeirikenPrev"));
    Place(picSeirikenPrev, 5415, 390, 3375, 1710);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Place(Combo1, 5430, 2160, 3360, 300);
    UseDefaultLook(Combo1);
}

void frmCtl::BuildShortcuts()
{
    // A key clicks the first of its buttons that can be clicked on screen:
    // visible (its frame in front) and enabled. One shortcut per key, so
    // Qt never sees two for the same key.
    // A keypad key while the digit lists are in front brings the keypad to
    // the front first; a digit typed into a focused list stays the list's.
    auto bind = [this](const QKeySequence& key, std::vector<QPushButton*> buttons) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::ApplicationShortcut); // also while the board is the active window
        connect(shortcut, &QShortcut::activated, this, [this, buttons] {
            QPushButton* only = buttons.size() == 1 ? buttons.front() : nullptr;
            if (only && only->parentWidget() == Frame1[1] && FrontFrame() == 0 && only->isEnabled()) {
                auto* list = qobject_cast<QListWidget*>(QApplication::focusWidget());
                const QString digit = only->text();
                if (list && list->parentWidget() == Frame1[0] && digit.size() == 1) {
                    list->keyboardSearch(digit);
                    return;
                }
                Frame1DblClick(0);
            }
            for (QPushButton* b : buttons)
                if (b->isVisible() && b->isEnabled()) {
                    b->click();
                    return;
                }
        });
    };
    for (int d = 0; d <= 9; ++d) {
        QPushButton* key = CommandButton1[static_cast<size_t>(d)];
        bind(QKeySequence(Qt::Key_0 + d), { key });
        bind(QKeySequence(Qt::KeypadModifier | (Qt::Key_0 + d)), { key });
    }
    bind(QKeySequence(Qt::Key_R), { CommandButton1[10] });
    bind(QKeySequence(Qt::Key_S), { CommandButton1[11] });
    for (auto key : { Qt::Key_Return, Qt::Key_Enter }) {
        bind(QKeySequence(key), { Command1[1], Command1[0] });
        bind(QKeySequence(Qt::KeypadModifier | key), { Command1[1], Command1[0] });
    }
    for (auto key : { Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Space })
        bind(QKeySequence(key), { Command2[1] });
    for (auto key : { Qt::Key_Left, Qt::Key_PageUp })
        bind(QKeySequence(key), { Command2[0] });
    auto* stopNames = new QShortcut(QKeySequence(Qt::Key_T), this);
    stopNames->setContext(Qt::ApplicationShortcut);
    connect(stopNames, &QShortcut::activated, this, [this] {
        if (toggleStopNameWindow)
            toggleStopNameWindow();
    });

    auto* frameKey = new QShortcut(QKeySequence(Qt::Key_F), this);
    frameKey->setContext(Qt::ApplicationShortcut);
    connect(frameKey, &QShortcut::activated, this, [this] {
        if (Frame1[FrontFrame()]->isEnabled())
            Frame1DblClick(FrontFrame());
    });
    for (InputFrameBox* frame : Frame1)
        frame->setToolTip(QStringLiteral("キーパッドと数字リストの切り替え: 空いた所をダブルクリック (F)"));
}

void frmCtl::SetController(FareController* controller)
{
    controller_ = controller;
    if (controller_)
        connect(controller_, &FareController::KeypadChanged, this, &frmCtl::UpdateKeypadDisplays);
}

void frmCtl::UpdateKeypadDisplays()
{
    if (!controller_)
        return;
    Label2[0]->setText(controller_->RouteDisplay());
    Label2[2]->setText(controller_->SectionDisplay());
}

void frmCtl::ListClicked(bool route, int i)
{
    if (!controller_)
        return;
    if (route)
        controller_->List2Click(i);
    else
        controller_->List3Click(i);
}

void frmCtl::Load(const IAnnouncements& tape)
{
    board_.setWindowTitle(
        QStringLiteral("ルミナ - 型番:") + QFileInfo(QCoreApplication::applicationFilePath()).baseName());
    for (auto* key : CommandButton1)
        key->setMask(RoundRectRegion(2, 2, 28, 25, 2, 2));
    for (auto* key : CommandButton1)
        key->repaint();
    // The announcement feature: the group opens only with a speech engine.
    const bool speech = tape.SpeechAvailable();
    grpM_Tape->setTitle(speech ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可"));
    grpM_Tape->setEnabled(speech);
}

void frmCtl::DispData(int n)
{
    if (controller_)
        controller_->DispData(n);
}

int frmCtl::BacklightIndex() const
{
    const int id = backlight_.checkedId();
    return id < 0 ? 0 : id;
}

bool frmCtl::BacklightSelected(int index) const
{
    return index >= 0 && index < 3 && Option4[static_cast<size_t>(index)]->isChecked();
}

void frmCtl::Option4_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    if (!Option4[static_cast<size_t>(index)]->isChecked())
        Option4[static_cast<size_t>(index)]->setChecked(true);

    const quint32 color = static_cast<quint32>(settings_.Int(Settings::Command5[static_cast<size_t>(index)]));
    // The "ユーザーパネル" choice of each state's frame.
    static constexpr std::array<Setting, 3> userPanel = { Setting::Option3_6, Setting::Option3_2, Setting::Option3_5 };
    int error = 0;
    if (settings_.Selected(Setting::Option3_1)
        && settings_.Selected(userPanel[static_cast<size_t>(index)])) {
        const QString path = settings_.Text(Settings::txtSelectPanel[static_cast<size_t>(index)]);
        if (PanelPicture::FileExists(path)) {
            PanelPicture::Result loaded = PanelPicture::Load(path);
            if (loaded.error == 0)
                board_.SetBoardPicture(QPixmap::fromImage(loaded.image));
            else
                error = loaded.error;
        }
    } else {
        board_.SetBoardPicture(board_.ImgRes(index));
    }
    if (error != 0)
        MessageBox::Show(this, QMessageBox::Critical, QStringLiteral("エラー"),
            PanelPicture::ErrorText(error), QMessageBox::Ok);
    board_.SetLabelColor(color);
}

void frmCtl::Frame1DblClick(int i)
{
    if (i != 0 && i != 1)
        i = 0;
    inputFrame_ = static_cast<qint16>(i);
    InputFrameBox* back = Frame1[static_cast<size_t>(i)];
    InputFrameBox* front = Frame1[static_cast<size_t>(1 - i)];
    back->lower();
    back->hide();
    front->show();
    front->raise();
}

int frmCtl::FrontFrame() const
{
    return Frame1[1]->isHidden() ? 0 : 1;
}

void frmCtl::HScroll1Change(int i)
{
    Label1[static_cast<size_t>(i)]->setText(QString::number(HScroll1[static_cast<size_t>(i)]->Value()));
    // Both values go to the scroller whichever bar moved.
    board_.ChimeiCtl->SetSpeed(static_cast<qint16>(HScroll1[0]->Value()));
    board_.ChimeiCtl->SetScrollStartWait(HScroll1[1]->Value());
}

void frmCtl::Check4Click()
{
    const bool open = Check4->isChecked();
    const int widthTwips = open ? kOpenWidthTwips : kFoldedWidthTwips;
    // A panel at the screen's right edge keeps that edge, and a wider panel
    // is not pushed past it, so the preview never opens off the screen.
    const QRect before = frameGeometry();
    const int frameExtra = before.width() - width();
    const QRect screenRect = screen() ? screen()->geometry() : QRect();
    setFixedSize(Twips::ToPx(widthTwips - kBorderTwips), Twips::ToPx(kClientHeightTwips));
    if (isVisible() && screenRect.isValid()) {
        const int outer = width() + frameExtra;
        int left = before.x();
        if (before.right() >= screenRect.right())
            left = screenRect.right() + 1 - outer;
        else if (left + outer > screenRect.right() + 1)
            left = screenRect.right() + 1 - outer;
        left = std::max(left, screenRect.left());
        if (left != before.x())
            move(left, before.y());
    }
    Check4->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    Check4->setToolTip(
        open ? QStringLiteral("整理券プレビューを隠します") : QStringLiteral("整理券プレビューを開きます"));
}

void frmCtl::Command4Click()
{
    board_.setEnabled(false);
    setEnabled(false);
    if (showOptions)
        showOptions();
    board_.setEnabled(true);
    setEnabled(true);
    // Restart the scroller with the current stop under the possibly changed options.
    board_.SetChimei(QString());
    if (controller_) {
        const DataIo& fare = controller_->Data();
        const int row = fare.CurrentIndex + 1;
        board_.SetChimei(row >= 1 && row <= DataIo::kRows ? fare.Row(row).StopName : QString());
    }
}

void frmCtl::SetOptionsDialog(std::function<void()> show)
{
    showOptions = std::move(show);
    Command4->setEnabled(static_cast<bool>(showOptions));
}

QString frmCtl::VersionText(int year)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    return QStringLiteral("型番：") + base + crlf + QStringLiteral("バージョン：")
        + QStringLiteral("%1.%2.%3").arg(N47_VERSION_MAJOR).arg(N47_VERSION_MINOR).arg(N47_VERSION_PATCH)
        + crlf + crlf + QStringLiteral("配布：N47 運賃表示器シミュレーター配布係") + crlf
        + QStringLiteral("開発：N47 開発チーム  Copyright (C) ") + QString::number(year) + crlf;
}

void frmCtl::Command8Click()
{
    const QByteArray text = Cp932::Encode(VersionText(QDate::currentDate().year()));
    board_.setEnabled(false);
    if (versionBox)
        versionBox(reinterpret_cast<Vor4Hwnd>(static_cast<QWidget*>(this)), text);
    board_.setEnabled(true);
}

CtrlDataInfo frmCtl::GetCtrlDataInfo() const
{
    CtrlDataInfo info;
    info.PanelLeft = Twips::FromPx(pos().x());
    info.PanelTop = Twips::FromPx(pos().y());
    info.ScrollSpeed = HScroll1[0]->Value();
    info.ScrollWait = HScroll1[1]->Value();
    info.InputFrame = inputFrame_;
    info.PreviewOpen = Check4->isChecked() ? 1 : 0;
    info.LateNight = Check2->isChecked() ? 1 : 0;
    return info;
}

void frmCtl::SetCtrlDataInfo(const CtrlDataInfo& info)
{
    move(Twips::ToPx(info.PanelLeft), Twips::ToPx(info.PanelTop));
    HScroll1[0]->SetValue(info.ScrollSpeed);
    HScroll1[1]->SetValue(info.ScrollWait);
    // Only two frames exist; anything else from a damaged file means the
    // start-up state, the digit lists in front.
    inputFrame_ = info.InputFrame == 0 ? 0 : 1;
    Check4->setChecked(info.PreviewOpen != 0);
    Check2->setChecked(info.LateNight != 0);
    Frame1DblClick(inputFrame_);
}

bool frmCtl::LateNight() const
{
    return Check2->isChecked();
}

QString frmCtl::ListDigits(bool route) const
{
    QString digits;
    const auto join = [&digits](QListWidget* list) {
        const auto selected = list->selectedItems();
        if (!selected.isEmpty())
            digits += selected.first()->text();
    };
    if (route)
        for (auto* list : List2)
            join(list);
    else
        for (auto* list : List3)
            join(list);
    return digits;
}

void frmCtl::SetStepButtonsEnabled(bool enabled)
{
    Command2[0]->setEnabled(enabled);
    Command2[1]->setEnabled(enabled);
}

void frmCtl::SetClearEnabled(bool enabled)
{
    Check1->setEnabled(enabled);
}

void frmCtl::SetInputFramesEnabled(bool enabled)
{
    Frame1[0]->setEnabled(enabled);
    Frame1[1]->setEnabled(enabled);
}

void frmCtl::SetTapeGroupEnabled(bool enabled)
{
    grpM_Tape->setEnabled(enabled);
}

void frmCtl::SetFrame6Enabled(bool enabled)
{
    Frame6->setEnabled(enabled);
}

void frmCtl::DrawPreview(int stopNo, const FareRecord& record, const QString& routeText, const QString& ticketDate)
{
    if (previewDrawer)
        previewDrawer->DrawPreview(stopNo, record, routeText, ticketDate);
    else
        picSeirikenPrev->Clear();
}

void frmCtl::closeEvent(QCloseEvent* event)
{
    if (shuttingDown_) {
        event->accept();
        return;
    }
    const auto answer = MessageBox::Show(this, QMessageBox::Question, QStringLiteral("ルミナの終了確認"),
        QStringLiteral("ルミナを終了しますか？"), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    shuttingDown_ = true;
    event->accept();
    if (onShutDown)
        onShutDown();
}
