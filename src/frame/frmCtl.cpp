/*
 * Builds the operation panel from its control table and turns clicks, keys and list moves into
 * calls on the fare controller, the board and the host. The constructor makes the controls first,
 * then fills the member arrays and connects handlers, and binds the keys last because their
 * actions hold button pointers. Until SetController supplies a controller, the handlers that need
 * one do nothing. Two input frames share one place, and which of them is hidden decides where keys
 * go. GetCtrlDataInfo and SetCtrlDataInfo carry the panel's state out and back in, converting
 * between pixels and twips.
 */
#include "frame/frmCtl.h"

#include "fare/FareController.h"
#include "frame/FrameExtents.h"
#include "frame/HelpWindow.h"
#include "frame/PanelAccessible.h"
#include "frame/PanelPicture.h"
#include "frame/Region.h"
#include "frame/frmCtlTable.h"
#include "platform/Colour.h"
#include "platform/Cp932.h"
#include "platform/Twips.h"
#include "platform/Typefaces.h"
#include "platform/widgets/MessageBox.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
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

using P = PanelControl;

namespace {

QFont MsFont(const QString& family, double points, bool bold = false)
{
    QFont f(Typefaces::Face(family));
    // Set in pixels, so Qt makes no point conversion of its own on top of the one in Twips.
    f.setPixelSize(Twips::PointsToPx(points));
    f.setBold(bold);
    return f;
}

const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Digit wheels: the neighbour covers the bar, so the wheel and arrow keys scroll.
void MakeDigitWheel(QListWidget* list)
{
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setFrameShape(QFrame::Box);
}

} // namespace

void InputFrameBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt passes a double click that a child ignores, as a label does, up to this frame. The
    // childAt test keeps those from counting as a click on the empty area.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        emit EmptyAreaDoubleClicked();
    QFrame::mouseDoubleClickEvent(event);
}

// The ends may be given in falling order, but Qt needs minimum <= maximum, so the range is sorted
// and Value and SetValue mirror the number. The signal is connected after setRange, which can
// itself move the value and would otherwise emit Change during construction.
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
    // With ends 2000 and 1, the raw value 1 at the left reads as 2000 + 1 - 1 = 2000, and a raw
    // 500 reads as 1501. Use this rather than value(), which gives the unmirrored number.
    return leftEnd_ > rightEnd_ ? leftEnd_ + rightEnd_ - value() : value();
}

void HScrollBar::SetValue(int v)
{
    // Clamped before mirroring, so both steps work inside the range. On a bar from 2000 to 1,
    // SetValue(5000) becomes 2000 and then raw 1, the left end. A value equal to the present one
    // emits no Change.
    v = std::clamp(v, minimum(), maximum());
    setValue(leftEnd_ > rightEnd_ ? leftEnd_ + rightEnd_ - v : v);
}

PreviewBox::PreviewBox(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent must cover the whole widget. It does so
    // with a white fill or with an image that resizeEvent drops as soon as its size differs.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Hands out the buffer itself and requests no repaint, so drawing into it shows up only after an
// update. A change of size replaces the image, so the drawing made for the old size is lost.
QImage& PreviewBox::Image()
{
    // Made white when first drawn into: most sessions never show a ticket.
    if (image_.size() != size()) {
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.fill(Qt::white);
    }
    return image_;
}

void PreviewBox::Clear()
{
    // A null image is already painted as white, so none is allocated just to be cleared.
    if (!image_.isNull())
        image_.fill(Qt::white);
    update();
}

void PreviewBox::resizeEvent(QResizeEvent*)
{
    if (image_.size() != size())
        image_ = QImage(); // white until drawn into again
}

void PreviewBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (image_.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(0, 0, image_);
}

// The panel's own widget kinds of its table.
QWidget* MakePanelControl(const ControlRow& row, QWidget* owner)
{
    if (row.id == static_cast<int>(P::Frame1))
        return new InputFrameBox(owner);
    if (row.id == static_cast<int>(P::Command2)) {
        auto* button = new WrapButton(row.caption, owner);
        button->SetWrapAnywhere(true);
        return button;
    }
    // Both bars hold their larger number at the left: the first runs from 2000 down to 1, the
    // second from 3000 down to 0.
    if (row.id == static_cast<int>(P::HScroll1))
        return row.index == 0 ? new HScrollBar(2000, 1, owner) : new HScrollBar(3000, 0, owner);
    if (row.id == static_cast<int>(P::picSeirikenPrev))
        return new PreviewBox(owner);
    return nullptr;
}

frmCtl::frmCtl(SettingsStore& settings, PanelBoard board, PanelHost& host, IDriverMoves& moves)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , settings_(settings)
    , board_(board)
    , host_(host)
    , moves_(moves)
{
    setObjectName(QStringLiteral("frmCtl"));
    PanelAccessible::Install(); // before the controls: a screen reader may ask at once
    setWindowTitle(QStringLiteral("集中操作盤"));
    setFont(MsFont(kPGothic, 9));
    ControlBuilder::SetBackColor(this, 0x000000);
    ControlBuilder::SetForeColor(this, 0xFFFFFF);
    setFixedSize(Twips::ToPx(kFoldedWidthTwips - kBorderTwips), Twips::ToPx(kClientHeightTwips));
    // Answered while the controls are made; the panel's first place uses it.
    RequestFrameExtents(this);

    controls_ = ControlBuilder::Build(this, frmCtlTable(), MakePanelControl);
    // Buttons take the focus by Tab only: a click leaves the keys to the panel.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setFocusPolicy(Qt::TabFocus);
    BuildKeypadFrame();
    BuildListFrame();
    BuildRightSide();
    // Must follow the three builders: KeyAction copies the button pointers out of the member
    // arrays when the key is bound, and they are filled only there.
    BuildShortcuts();

    // Before the settings are read the digit lists lie in front.
    Frame1[1]->hide();
    Frame1[0]->show();
    Frame1[0]->raise();
}

frmCtl::~frmCtl() = default;

// The controls come from the panel's table; these add what a table row does
// not say: alignment, the member arrays and the handlers.
void frmCtl::BuildKeypadFrame()
{
    Frame1[1] = controls_.Get<InputFrameBox>(P::Frame1, 1);
    // The argument is the frame that was clicked, which is the one to go behind.
    connect(Frame1[1], &InputFrameBox::EmptyAreaDoubleClicked, this, [this] { Frame1DblClick(1); });
    Label9 = controls_.Get<QLabel>(P::Label9);
    for (int i = 0; i < 3; ++i)
        Label2[static_cast<size_t>(i)] = controls_.Get<QLabel>(P::Label2, i);
    for (int i = 0; i < 12; ++i) {
        auto* key = controls_.Get<QPushButton>(P::CommandButton1, i);
        connect(key, &QPushButton::clicked, this, [this, i] {
            if (controller_)
                controller_->CommandButton1Click(i);
        });
        CommandButton1[static_cast<size_t>(i)] = key;
    }
    Command1[1] = controls_.Get<QPushButton>(P::Command1, 1);
    connect(Command1[1], &QPushButton::clicked, this, [this] {
        if (controller_) {
            // Announced before the controller changes the route, so that a timetable ride can
            // pause first. It stands inside the controller test because without a controller no
            // move follows.
            moves_.SettingRouteByHand();
            controller_->Command1Click(1);
        }
    });
}

void frmCtl::BuildListFrame()
{
    Frame1[0] = controls_.Get<InputFrameBox>(P::Frame1, 0);
    connect(Frame1[0], &InputFrameBox::EmptyAreaDoubleClicked, this, [this] { Frame1DblClick(0); });
    Label5 = controls_.Get<QLabel>(P::Label5);
    Label6 = controls_.Get<QLabel>(P::Label6);
    Label7 = controls_.Get<QLabel>(P::Label7);
    Picture1 = controls_.At(P::Picture1);
    // Each list lies over the one before it, as the table makes them.
    for (int i = 0; i < 5; ++i)
        List2[static_cast<size_t>(i)] = controls_.Get<QListWidget>(P::List2, i);
    for (int i = 0; i < 3; ++i)
        List3[static_cast<size_t>(i)] = controls_.Get<QListWidget>(P::List3, i);
    for (auto* list : List2)
        MakeDigitWheel(list);
    for (auto* list : List3)
        MakeDigitWheel(list);
    for (int i = 0; i < 5; ++i) {
        auto* list = List2[static_cast<size_t>(i)];
        // A mouse press changes the current row and then also sends clicked. The row handler
        // therefore ignores changes while a mouse button is down, or one click would reach the
        // controller twice. A row changed by code with no button held does go through it.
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
    Command1[0] = controls_.Get<QPushButton>(P::Command1, 0);
    connect(Command1[0], &QPushButton::clicked, this, [this] {
        if (controller_) {
            moves_.SettingRouteByHand();
            controller_->Command1Click(0);
        }
    });
}

void frmCtl::BuildRightSide()
{
    Check1 = controls_.Get<QPushButton>(P::Check1);
    // Uses clicked, not toggled: a state set by code does not reach the controller, only a press
    // by the user or a click() call.
    connect(Check1, &QPushButton::clicked, this, [this](bool pressed) {
        if (controller_)
            controller_->Check1Click(pressed);
    });
    for (int i = 0; i < 2; ++i) {
        auto* b = controls_.Get<WrapButton>(P::Command2, i);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (controller_) {
                moves_.SteppingByHand();
                controller_->Command2Click(i);
            }
        });
        Command2[static_cast<size_t>(i)] = b;
    }

    grpM_Tape = controls_.Get<QGroupBox>(P::grpM_Tape);
    cmdTapeBack = controls_.Get<QPushButton>(P::cmdTapeBack);
    cmdTapeNext = controls_.Get<QPushButton>(P::cmdTapeNext);
    cmdTapeStop = controls_.Get<QPushButton>(P::cmdTapeStop);
    cmdTapeSet = controls_.Get<QPushButton>(P::cmdTapeSet);

    Frame2 = controls_.Get<QGroupBox>(P::Frame2);
    // The ids 0 to 2 are the backlight states and later index the colour and picture settings.
    // idClicked is not sent for setChecked, so the initial choice below only marks the button; the
    // board changes when Option4_Click runs.
    backlight_.setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        auto* b = controls_.Get<QPushButton>(P::Option4, i);
        backlight_.addButton(b, i);
        Option4[static_cast<size_t>(i)] = b;
    }
    Option4[0]->setChecked(true);
    connect(&backlight_, &QButtonGroup::idClicked, this, [this](int id) { Option4_Click(id); });

    Frame6 = controls_.Get<QFrame>(P::Frame6);
    for (int i = 0; i < 2; ++i) {
        Label3[static_cast<size_t>(i)] = controls_.Get<QLabel>(P::Label3, i);
        auto* bar = controls_.Get<HScrollBar>(P::HScroll1, i);
        bar->setSingleStep(1);
        bar->setPageStep(100);
        // Set before the signal is connected, because HScroll1Change reads both bars and both
        // entries of the array are not filled yet. For the same reason the label and the named
        // values are written by hand below. The starting values 1 and 0 put both bars at their
        // right ends.
        bar->SetValue(i == 0 ? 1 : 0);
        connect(bar, &HScrollBar::Change, this, [this, i] { HScroll1Change(i); });
        HScroll1[static_cast<size_t>(i)] = bar;
        auto* value = controls_.Get<QLabel>(P::Label1, i);
        value->setText(QString::number(bar->Value()));
        ControlBuilder::SetNamedValue(value, value->text());
        ControlBuilder::SetNamedValue(bar, value->text());
        Label1[static_cast<size_t>(i)] = value;
    }
    Check2 = controls_.Get<QCheckBox>(P::Check2);

    Command4 = controls_.Get<QPushButton>(P::Command4);
    connect(Command4, &QPushButton::clicked, this, &frmCtl::Command4Click);
    Command8 = controls_.Get<QPushButton>(P::Command8);
    connect(Command8, &QPushButton::clicked, this, &frmCtl::Command8Click);
    Check4 = controls_.Get<QPushButton>(P::Check4);
    // Uses toggled, so that SetPreviewOpen, which only sets the check state, also resizes the
    // panel.
    connect(Check4, &QPushButton::toggled, this, &frmCtl::Check4Click);

    Label4 = controls_.Get<QLabel>(P::Label4);
    picSeirikenPrev = controls_.Get<PreviewBox>(P::picSeirikenPrev);
    Combo1 = controls_.Get<QComboBox>(P::Combo1);
}

void frmCtl::BuildShortcuts()
{
    // One shortcut per key sequence of the key table, so Qt never sees two
    // for the same key; the tape's keys are bound by the tape with its buttons.
    for (const PanelKeyRow& row : PanelKeys())
        for (const QKeySequence& key : row.sequences) {
            // An empty function means that this window does not bind the key, as for the tape and
            // ride rows.
            std::function<void()> run = KeyAction(row.id, key);
            if (!run)
                continue;
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::ApplicationShortcut); // also while the board is the active window
            connect(shortcut, &QShortcut::activated, this, std::move(run));
        }
}

std::function<void()> frmCtl::KeyAction(PanelKey id, const QKeySequence& key)
{
    // The list of buttons is fixed when the key is bound, but whether one can be clicked is
    // decided at each key press.
    const auto click = [this](std::vector<QPushButton*> buttons) {
        return [this, buttons] { ClickFirstClickable(buttons); };
    };
    switch (id) {
    case PanelKey::Digits:
        // The index is the distance from Key_0, so the key 7 gives button 7; the keypad bit is
        // masked off first. The result is used unchecked, so the Digits row may hold digit keys
        // only.
        return click(
            { CommandButton1[static_cast<size_t>((key[0].key() & ~Qt::KeypadModifier) - Qt::Key_0)] });
    case PanelKey::Route:
        return click({ CommandButton1[10] });
    case PanelKey::Section:
        return click({ CommandButton1[11] });
    case PanelKey::Reset:
        // Each input frame has its own reset button. The one in the hidden frame is not visible,
        // so the key reaches the one in front.
        return click({ Command1[1], Command1[0] });
    case PanelKey::Forward:
        return click({ Command2[1] });
    case PanelKey::Back:
        return click({ Command2[0] });
    case PanelKey::SwitchFrame:
        // FrontFrame is asked at the key press, not at binding. Passing the front frame sends it
        // behind and so brings up the other; a disabled frame blocks the switch.
        return [this] {
            if (Frame1[FrontFrame()]->isEnabled())
                Frame1DblClick(FrontFrame());
        };
    case PanelKey::StopNames:
        return [this] { host_.ToggleStopNameWindow(); };
    case PanelKey::RouteImporter:
        return [this] { host_.ShowRouteImporter(); };
    case PanelKey::RouteEditor:
        return [this] { host_.ShowRouteEditor(); };
    case PanelKey::ZoomIn:
        return [this] { host_.ZoomBoard(1); };
    case PanelKey::ZoomOut:
        return [this] { host_.ZoomBoard(-1); };
    case PanelKey::ZoomReset:
        return [this] { host_.ZoomBoard(0); };
    case PanelKey::FullScreen:
        return [this] { host_.ToggleFullScreen(); };
    case PanelKey::Help:
        return [this] { ShowHelp(); };
    case PanelKey::TapeNext:
    case PanelKey::TapeBack:
    case PanelKey::TapeStop:
    case PanelKey::TapeSet:
    case PanelKey::RideWindow:
    case PanelKey::RideStart:
    case PanelKey::RidePause:
    case PanelKey::RideStop:
    case PanelKey::RideSpeed:
    case PanelKey::RideClock:
        return {};
    }
    return {};
}

// A key clicks the first of its buttons that can be clicked on screen:
// visible (its frame in front) and enabled. A keypad key while the digit
// lists are in front brings the keypad to the front first; a digit typed
// into a focused list stays the list's.
void frmCtl::ClickFirstClickable(const std::vector<QPushButton*>& buttons)
{
    // Only an action with a single button may swap the frames. Reset offers two and must act on
    // whichever frame is in front.
    QPushButton* only = buttons.size() == 1 ? buttons.front() : nullptr;
    if (only && only->parentWidget() == Frame1[1] && FrontFrame() == 0 && only->isEnabled()) {
        // The shortcut has already taken the key from the list, so the digit is handed back with
        // keyboardSearch, which moves the list to the row starting with it. The route and section
        // keys, if their captions are longer than one character, fall through to the swap.
        auto* list = qobject_cast<QListWidget*>(QApplication::focusWidget());
        const QString digit = only->text();
        if (list && list->parentWidget() == Frame1[0] && digit.size() == 1) {
            list->keyboardSearch(digit);
            return;
        }
        // Sends the digit lists behind. Without this the keypad button would still be hidden and
        // the visibility test below would skip it.
        Frame1DblClick(0);
    }
    for (QPushButton* b : buttons)
        if (b->isVisible() && b->isEnabled()) {
            b->click();
            return;
        }
}

void frmCtl::ShowHelp()
{
    // Both the unique_ptr and the Qt parent refer to the window. The member is destroyed before
    // the QWidget base deletes its children, and the window then leaves the parent's list, so it
    // is deleted once.
    if (!help_)
        help_ = std::make_unique<HelpWindow>(this);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void frmCtl::SetController(FareController* controller)
{
    // The displays are not refreshed here; they follow at the next KeypadChanged. Passing null
    // makes the panel's controller handlers do nothing.
    controller_ = controller;
    if (controller_)
        connect(controller_, &FareController::KeypadChanged, this, &frmCtl::UpdateKeypadDisplays);
}

void frmCtl::UpdateKeypadDisplays()
{
    if (!controller_)
        return;
    // Only entries 0 and 2 show keypad input; entry 1 is left as the table made it.
    Label2[0]->setText(controller_->RouteDisplay());
    Label2[2]->setText(controller_->SectionDisplay());
    for (int i : { 0, 2 })
        ControlBuilder::SetNamedValue(Label2[size_t(i)], Label2[size_t(i)]->text());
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

// Comes after the tape exists, since the group's title and state depend on whether it has a voice.
// The enabled state set here covers the four tape buttons too, as Qt disables children with their
// parent.
void frmCtl::Load(const IAnnouncements& tape)
{
    board_.window.setWindowTitle(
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
    return backlight_.checkedId();
}

void frmCtl::Option4_Click(int index)
{
    // Stops a value such as the -1 that BacklightIndex returns when no button is checked, before
    // it is used as an array index.
    if (index < 0 || index > 2)
        return;
    // Needed when the call comes from code instead of a click. setChecked sends no idClicked, so
    // this does not call the method again.
    if (!Option4[static_cast<size_t>(index)]->isChecked())
        Option4[static_cast<size_t>(index)]->setChecked(true);

    const quint32 color = static_cast<quint32>(settings_.Int(Settings::Command5[static_cast<size_t>(index)]));
    // The "ユーザーパネル" choice of each state's frame.
    static constexpr std::array<Setting, 3> userPanel
        = { Setting::PanelOffUser, Setting::PanelOn1User, Setting::PanelOn2User };
    // A user picture is used only when pictures per state and this state's own choice are both on;
    // otherwise the built-in one is set. A chosen file that does not exist leaves the present
    // picture without a message, while one that fails to load leaves it and fills this text.
    QString failure;
    if (settings_.Selected(Setting::PanelsPerState)
        && settings_.Selected(userPanel[static_cast<size_t>(index)])) {
        const QString path = settings_.Text(Settings::txtSelectPanel[static_cast<size_t>(index)]);
        if (PanelPicture::FileExists(path)) {
            const IoResult<QImage> loaded = PanelPicture::Load(path);
            if (loaded)
                board_.picture.SetBoardPicture(loaded.value());
            else
                failure = loaded.error().message;
        }
    } else {
        board_.picture.SetBoardPicture(board_.picture.ImgRes(index));
    }
    if (!failure.isEmpty())
        MessageBox::Show(this, QMessageBox::Critical, QStringLiteral("エラー"), failure, QMessageBox::Ok);
    // Applied on every path, including a failed picture, but only after the error box has been
    // closed.
    board_.appearance.SetLabelColor(color);
}

// The argument names the frame to send behind, and 1 - i is the one to show. inputFrame_ therefore
// records the hidden frame: 0 means that the keypad is in front, 1 the digit lists. Any other
// argument counts as 0.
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
    // isHidden reports the frame's own hide() and stays right before the panel is shown, when
    // isVisible would be false for both frames.
    return Frame1[1]->isHidden() ? 0 : 1;
}

void frmCtl::HScroll1Change(int i)
{
    const QString shown = QString::number(HScroll1[static_cast<size_t>(i)]->Value());
    Label1[static_cast<size_t>(i)]->setText(shown);
    ControlBuilder::SetNamedValue(Label1[static_cast<size_t>(i)], shown);
    ControlBuilder::SetNamedValue(HScroll1[static_cast<size_t>(i)], shown);
    // Both values go to the scroller whichever bar moved.
    board_.pace.SetScrollPace(static_cast<qint16>(HScroll1[0]->Value()), HScroll1[1]->Value());
}

void frmCtl::Check4Click()
{
    const bool open = Check4->isChecked();
    const int widthTwips = open ? kOpenWidthTwips : kFoldedWidthTwips;
    // A panel at the screen's right edge keeps that edge, and a wider panel
    // is not pushed past it, so the preview never opens off the screen.
    const QRect before = frameGeometry();
    // The width of the window frame, taken before the resize, because screen edges are compared
    // with the outer width while setFixedSize sets the inner one.
    const int frameExtra = before.width() - width();
    const QRect screenRect = screen() ? screen()->geometry() : QRect();
    setFixedSize(Twips::ToPx(widthTwips - kBorderTwips), Twips::ToPx(kClientHeightTwips));
    // A panel not yet shown is resized but not moved.
    if (isVisible() && screenRect.isValid()) {
        const int outer = width() + frameExtra;
        // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a
        // panel 400 wide at x = 1520 touches the edge; opened to 600 it moves to 1920 - 600 =
        // 1320. Folding it again brings it back to 1520, since it still touches the edge.
        const int left
            = OnScreenLeft(before.right() >= screenRect.right() ? screenRect.right() + 1 - outer : before.x(),
                outer, screenRect);
        if (left != before.x())
            move(left, before.y());
    }
    Check4->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    Check4->setToolTip(
        open ? QStringLiteral("整理券プレビューを隠します") : QStringLiteral("整理券プレビューを開きます"));
}

void frmCtl::Command4Click()
{
    // Board and panel are both disabled while the options are open, so no click or key can step
    // the board or change the route meanwhile. A key pressed then finds its button disabled.
    board_.window.setEnabled(false);
    setEnabled(false);
    host_.ShowOptions();
    board_.window.setEnabled(true);
    setEnabled(true);
    // Restart the scroller with the current stop under the possibly changed options.
    board_.scroller.SetChimei(QString());
    if (controller_) {
        const DataIo& fare = controller_->Data();
        // CurrentIndex counts from 0 and the rows from 1, so index 0 reads row 1. An index of -1
        // gives row 0, which is outside the table, and the scroller gets an empty name.
        const int row = fare.CurrentIndex + 1;
        board_.scroller.SetChimei(row >= 1 && row <= DataIo::kRows ? fare.Row(row).StopName : QString());
    }
}

// Passes references to controls that this panel owns, so the panel must outlive whatever keeps the
// group.
PanelTapeGroup frmCtl::TapeGroup()
{
    return { *this, *grpM_Tape, *cmdTapeBack, *cmdTapeNext, *cmdTapeStop, *cmdTapeSet };
}

void frmCtl::SetOptionsEnabled(bool enabled)
{
    Command4->setEnabled(enabled);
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
    // Held in a local so that the bytes last for the whole ShowVersion call. The lines end in CR
    // LF from VersionText, and only the board is disabled here, not the panel.
    const QByteArray text = Cp932::Encode(VersionText(QDate::currentDate().year()));
    board_.window.setEnabled(false);
    host_.ShowVersion(*this, text);
    board_.window.setEnabled(true);
}

// The counterpart of SetCtrlDataInfo. InputFrame is the number of the hidden frame, as
// Frame1DblClick records it, and the scroll values are the mirrored ones the labels show.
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

// The place comes first because opening the preview on a visible panel may shift it from where it
// stands. Scroll values outside a bar's range are clamped by SetValue, and setting them passes the
// new pace to the board if they differ from the present ones.
void frmCtl::SetCtrlDataInfo(const CtrlDataInfo& info)
{
    const QPoint place(Twips::ToPx(info.PanelLeft), Twips::ToPx(info.PanelTop));
    host_.PlacePanel(*this, place);
    HScroll1[0]->SetValue(info.ScrollSpeed);
    HScroll1[1]->SetValue(info.ScrollWait);
    // Only two frames exist; anything else from a damaged file means the
    // start-up state, the digit lists in front.
    inputFrame_ = info.InputFrame == 0 ? 0 : 1;
    SetPreviewOpen(info.PreviewOpen != 0);
    Check2->setChecked(info.LateNight != 0);
    Frame1DblClick(inputFrame_);
}

void frmCtl::SetPreviewOpen(bool open)
{
    // Resizes through the toggled signal, so asking for the state it already has does nothing.
    Check4->setChecked(open);
}

bool frmCtl::PreviewOpen() const
{
    return Check4->isChecked();
}

// The right edge is applied first and the left edge last, so the left one wins: a panel wider than
// the screen starts at the screen's left edge. With a screen from 0 to 1919 and a width of 600, a
// left of 1520 becomes 1320 and one of -50 becomes 0.
int frmCtl::OnScreenLeft(int left, int outerWidth, const QRect& screen)
{
    return std::max(std::min(left, screen.right() + 1 - outerWidth), screen.left());
}

bool frmCtl::LateNight() const
{
    return Check2->isChecked();
}

// Joins the selected digits in list order. A list with no selection adds nothing and leaves no
// gap, so 1, none and 3 give "13", and the length shows how many lists had a choice.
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
    // The keys for both directions follow this, as does CanStepForward for the second button.
    Command2[0]->setEnabled(enabled);
    Command2[1]->setEnabled(enabled);
}

void frmCtl::SetClearEnabled(bool enabled)
{
    Check1->setEnabled(enabled);
}

void frmCtl::SetInputFramesEnabled(bool enabled)
{
    // Disables everything inside both frames. The digit, route, section and reset keys stop with
    // them, and the key that swaps the frames tests the same state.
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

void frmCtl::closeEvent(QCloseEvent* event)
{
    // A close that arrives after the shutdown has begun goes through without a second question.
    if (shuttingDown_) {
        event->accept();
        return;
    }
    const auto answer = MessageBox::Show(this, QMessageBox::Question, QStringLiteral("ルミナの終了確認"),
        QStringLiteral("ルミナを終了しますか？"), QMessageBox::Yes | QMessageBox::No);
    // The host is asked only after the user answers Yes, so a No brings up no further question
    // about unsaved work.
    if (answer != QMessageBox::Yes || !host_.MayShutDown()) {
        event->ignore();
        return;
    }
    // Set before ShutDown, whose steps may close this window again; set later, that close would
    // ask the user once more.
    shuttingDown_ = true;
    event->accept();
    host_.ShutDown();
}

bool frmCtl::CanStepForward() const
{
    // Also false while the whole panel is disabled, as during the options dialog, and before the
    // button has been fetched.
    return Command2[1] && Command2[1]->isEnabled() && isEnabled();
}

void frmCtl::SetLateNight(bool on)
{
    Check2->setChecked(on);
}

void frmCtl::ShowKeypadDisplays(const QString& route, const QString& section)
{
    // Shows the given texts without going through the controller; the next KeypadChanged replaces
    // them with the controller's own.
    Label2[0]->setText(route);
    Label2[2]->setText(section);
}

IPreviewBox& frmCtl::PreviewPicture()
{
    return *picSeirikenPrev;
}

QComboBox& frmCtl::PreviewCompanies()
{
    return *Combo1;
}
