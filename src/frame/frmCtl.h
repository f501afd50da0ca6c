#pragma once
// The driver's operation panel: route and section entry, reset, stepping,
// display clear, backlight, scroller bars, late-night box, tape group, version
// box and the fold-out ticket preview.
#include "fare/Ports.h"
#include "frame/BoardPorts.h"
#include "frame/PanelKeys.h"
#include "frame/WindowHosts.h"
#include "platform/widgets/ControlTable.h"
#include "platform/widgets/ControlWidgets.h"
#include "settings/AppearancePorts.h"
#include "settings/FrameRecords.h"
#include "ticket/widgets/PanelPreview.h"

#include <QButtonGroup>
#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <vector>

class FareController;
class HelpWindow;
class SettingsStore;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QShortcut;

// Input frame: double-click on its empty area asks for the frame switch.
class InputFrameBox : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
signals:
    void EmptyAreaDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Horizontal bar whose value runs from `leftEnd` at the left to `rightEnd`
// at the right, either way round.
class HScrollBar : public QScrollBar {
    Q_OBJECT
public:
    HScrollBar(int leftEnd, int rightEnd, QWidget* parent = nullptr);
    int Value() const;
    void SetValue(int v); // clamped to the ends
signals:
    void Change();

private:
    int leftEnd_, rightEnd_;
};

// Push button whose caption wraps onto more lines, anywhere, when it is too wide.
using WrapButton = WrapPushButton;

// White picture box that keeps its drawing between repaints.
class PreviewBox : public QWidget, public IPreviewBox {
    Q_OBJECT
public:
    explicit PreviewBox(QWidget* parent = nullptr);
    QWidget& Widget() override { return *this; }
    QImage& Image() override; // the picture drawn into, white at first
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
};

// The panel's tape group as the tape drives it: the window that owns its
// keys and dialogs, the frame and its four buttons.
struct PanelTapeGroup {
    QWidget& window;
    QGroupBox& group;
    QPushButton& back;
    QPushButton& next;
    QPushButton& stop;
    QPushButton& set;
};

// The board as the panel reaches it: its window, for the caption and to be
// disabled while a box of the panel is open, and what the panel changes on it.
struct PanelBoard {
    QWidget& window;
    IBoardPicture& picture; // the backlight state's panel picture ...
    IBoardAppearance& appearance; // ... and label colour
    IStopNameScroller& scroller; // restarted after the options dialog
    IScrollerPace& pace; // the scroll bars
    // Every part from one board window that offers them all.
    template <std::derived_from<QWidget> Board>
    PanelBoard(Board& board)
        : window(board)
        , picture(board)
        , appearance(board)
        , scroller(board)
        , pace(board)
    {
    }
};

class frmCtl : public QWidget, public IPanelView, public IPanelBacklight {
    Q_OBJECT
public:
    // Window width in twips with the preview folded and shown, frame included;
    // a fixed dialog frame takes 3 pixels on each side.
    static constexpr int kFoldedWidthTwips = 5385;
    static constexpr int kOpenWidthTwips = 9000;
    static constexpr int kBorderTwips = 90;
    static constexpr int kClientHeightTwips = 2595;

    // `moves` hears of every step and route setting made on the panel.
    frmCtl(SettingsStore& settings, PanelBoard board, PanelHost& host = PanelHost::Standalone(),
        IDriverMoves& moves = IDriverMoves::None());
    ~frmCtl() override;

    // Connects the handlers to the fare engine.
    void SetController(FareController* controller);
    // The panel's load: board caption, key regions, the tape group's state.
    void Load(const IAnnouncements& tape);

    // Public methods used by other parts of the program.
    void DispData(int n);
    void Option4_Click(int index) override;
    CtrlDataInfo GetCtrlDataInfo() const;
    void SetCtrlDataInfo(const CtrlDataInfo& info);
    // The ticket preview folded out (the panel widened) or folded.
    void SetPreviewOpen(bool open);
    bool PreviewOpen() const;
    // The left of a frame `outerWidth` wide at `left`, moved as little as
    // takes it onto `screen` from the right (and never past its left).
    static int OnScreenLeft(int left, int outerWidth, const QRect& screen);
    // Index of the selected backlight button.
    int BacklightIndex() const override;

    // Handlers of this window.
    void Frame1DblClick(int i);
    void HScroll1Change(int i);
    void Check4Click();
    void Command4Click();
    void Command8Click();
    // F1: the window listing every key, and where the manual is.
    void ShowHelp();
    HelpWindow* Help() const { return help_.get(); }

    qint16 InputFrame() const { return inputFrame_; }
    // 1 when the keypad frame is in front, 0 when the digit lists are.
    int FrontFrame() const;

    static QString VersionText(int year);

    PanelTapeGroup TapeGroup();
    // "設定..." works once the options dialog can be made.
    void SetOptionsEnabled(bool enabled);

    // IPanelView
    bool LateNight() const override;
    QString ListDigits(bool route) const override;
    void SetStepButtonsEnabled(bool enabled) override;
    void SetClearEnabled(bool enabled) override;
    void SetInputFramesEnabled(bool enabled) override;
    void SetTapeGroupEnabled(bool enabled) override;
    void SetFrame6Enabled(bool enabled) override;

    // Whether "データ送り" could be pressed now (a ride steps only then).
    bool CanStepForward() const;
    // The late-night box, for tools that set up a board picture and the ride.
    void SetLateNight(bool on);
    // The keypad's route and section displays, for tools that type on a
    // controller of their own.
    void ShowKeypadDisplays(const QString& route, const QString& section);
    // The fold-out ticket preview: its picture and the company list.
    IPreviewBox& PreviewPicture();
    QComboBox& PreviewCompanies();

    // Every control of the panel's table by name and index (tests reach the
    // widgets through it).
    const ControlSet& Controls() const { return controls_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildKeypadFrame();
    void BuildListFrame();
    void BuildRightSide();
    void BuildShortcuts();
    // What a key of the key table does; empty for keys bound elsewhere.
    std::function<void()> KeyAction(PanelKey id, const QKeySequence& key);
    void ClickFirstClickable(const std::vector<QPushButton*>& buttons);
    void UpdateKeypadDisplays();
    void ListClicked(bool route, int i);

    // Controls, indexed as their arrays.
    std::array<InputFrameBox*, 2> Frame1 {};
    QLabel* Label9 = nullptr;
    std::array<QLabel*, 3> Label2 {};
    std::array<QPushButton*, 12> CommandButton1 {};
    std::array<QPushButton*, 2> Command1 {};
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    std::array<QListWidget*, 5> List2 {};
    QWidget* Picture1 = nullptr;
    std::array<QListWidget*, 3> List3 {};
    QPushButton* Check1 = nullptr;
    std::array<WrapButton*, 2> Command2 {};
    QGroupBox* grpM_Tape = nullptr;
    QPushButton* cmdTapeBack = nullptr;
    QPushButton* cmdTapeNext = nullptr;
    QPushButton* cmdTapeStop = nullptr;
    QPushButton* cmdTapeSet = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QPushButton*, 3> Option4 {};
    QFrame* Frame6 = nullptr;
    std::array<QLabel*, 2> Label3 {};
    std::array<HScrollBar*, 2> HScroll1 {};
    std::array<QLabel*, 2> Label1 {};
    QCheckBox* Check2 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Check4 = nullptr;
    QLabel* Label4 = nullptr;
    PreviewBox* picSeirikenPrev = nullptr;
    QComboBox* Combo1 = nullptr;

    ControlSet controls_;
    SettingsStore& settings_;
    PanelBoard board_;
    PanelHost& host_;
    IDriverMoves& moves_;
    FareController* controller_ = nullptr;
    QButtonGroup backlight_;
    // The keypad frame (1) is at the back at start: the digit lists show.
    qint16 inputFrame_ = 1;
    bool shuttingDown_ = false;
    std::unique_ptr<HelpWindow> help_;
};
