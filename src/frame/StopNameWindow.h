#pragma once
// "停名表示器": an optional window beside the board with a stop-name scroller
// that shows the current stop, as the separate next-stop display of a real
// bus does: in Japanese, then in each language of the route's names file in
// turn, with a small mark of the language. Off unless the user turns it on;
// whether it is shown and where, and each language's time, are kept in the
// user's configuration (not in the settings file).
#include "fare/Ports.h"
#include "frame/BoardPorts.h"

#include "controls/core/StopNameRotation.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

class ChimeiCtl_B;
class QLabel;
class QMenu;
class SettingsStore;
struct RouteNames;

class StopNameWindow : public QWidget, public IStopNameScroller {
    Q_OBJECT
public:
    static constexpr Qt::Key kToggleKey = Qt::Key_T;

    // `pace` is that of the board's own (hidden) scroller, which the panel's
    // scroll bars set; the window opens first beside `board`.
    // `clock` drives the turns of the languages (tests pass their own).
    StopNameWindow(const SettingsStore& settings, const IScrollerPace& pace, const QWidget& board,
        QWidget* parent = nullptr, StopNameRotation::Clock clock = {});
    ~StopNameWindow() override;

    // Takes the look from the options and the board's scroller, then the name.
    void SetChimei(const QString& name) override;
    QString CurrentName() const { return name_; }
    ChimeiCtl_B& Scroller() { return *scroller_; }
    // The route's names in other languages; null when it has none.
    void SetRouteNames(std::shared_ptr<const RouteNames> names);
    const StopNameRotation& Rotation() const { return rotation_; }
    // The name and mark on show, which a screen reader reads too.
    QString ShownText() const;
    QString ShownMark() const;
    // Brings the turns up to the clock (the window's timer does it too).
    void Advance();

    // During a timetable ride: the next stop on the scroller (its other
    // languages in turn) and the ride's time in a band below it.
    void ShowRide(const QString& nextStop, const QString& time);
    // The ride is over: the band goes, the scroller keeps the board's stop.
    void EndRide();
    QString RideTime() const;
    // The time each language stays, kept in the user's configuration
    // (1 ... 60 s), and the context menu that sets it.
    void SetSecondsPerLanguage(int seconds);
    std::unique_ptr<QMenu> MakeMenu();

    // Shows or hides the window and remembers the choice.
    void Toggle();
    // At start: shown again when it was shown at the last exit of the choice.
    void RestoreShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyLook();
    void Remember(bool shown);
    void ShowTurn();
    void Schedule();

    const SettingsStore& settings_;
    const IScrollerPace& pace_;
    const QWidget& board_;
    ChimeiCtl_B* scroller_ = nullptr;
    QLabel* mark_ = nullptr;
    QLabel* rideTime_ = nullptr;
    QString name_;
    std::shared_ptr<const RouteNames> names_;
    StopNameRotation rotation_;
    StopNameRotation::Clock clock_;
    QTimer turns_;
};

// Hands every stop name to the board's scroller and to the window.
class StopNameTee : public IStopNameScroller {
public:
    StopNameTee(IStopNameScroller& board, IStopNameScroller& window)
        : board_(board)
        , window_(window)
    {
    }
    void SetChimei(const QString& name) override
    {
        board_.SetChimei(name);
        window_.SetChimei(name);
    }

private:
    IStopNameScroller& board_;
    IStopNameScroller& window_;
};
