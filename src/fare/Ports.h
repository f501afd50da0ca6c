#pragma once
// What the fare engine talks to. The windows supply the real ones; the tests
// supply recording fakes.
#include <QDate>
#include <QString>
#include <QVariant>

struct FareRecord;

// The 126 fare cells Degit(1..126) and the clock of the board.
class IBoardCells {
public:
    virtual ~IBoardCells() = default;
    // Degit(k).Value = value; value is an int or a QString.
    virtual void SetCellValue(int k, const QVariant& value) = 0;
    // Degit(k).ResetDegit(lit).
    virtual void ResetCell(int k, bool lit) = 0;
    // Stops the clock timer and empties both clock cells.
    virtual void StopClock() = 0;
    // Starts the clock timer if the clock cells are visible.
    virtual void StartClockIfVisible() = 0;
};

// The stop-name scroller.
class IStopNameScroller {
public:
    virtual ~IStopNameScroller() = default;
    virtual void SetChimei(const QString& name) = 0;
};

// Sound playback on the named slots "S1" ... "S4".
class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    virtual void SndPlay(const QString& path, const QString& slot, bool synchronous) = 0;
    virtual void SndCloseAll() = 0;
};

// The announcement tape.
class IAnnouncements {
public:
    virtual ~IAnnouncements() = default;
    virtual void TapeLoad(const QString& folder, const QString& routeText) = 0;
    virtual bool SpeechAvailable() const = 0;
};

// The names of the route's stops in other languages, in a file beside its
// fare file: read when a route is set.
class IRouteNames {
public:
    virtual ~IRouteNames() = default;
    virtual void NamesLoad(const QString& fareFolder, const QString& routeText) = 0;
};

// The ticket-preview drawing step of a board composition.
class ITicketPreview {
public:
    virtual ~ITicketPreview() = default;
    virtual void DrawPreview(
        int stopNo, const FareRecord& record, const QString& routeText, const QString& ticketDate)
        = 0;
};

// Message boxes: OK only, the application's title.
class IMessages {
public:
    virtual ~IMessages() = default;
    virtual void ShowFailure(const QString& text) = 0;
};

// The event loop: pending events, and a wait during which no input is taken.
class IUiPump {
public:
    virtual ~IUiPump() = default;
    virtual void ProcessPendingEvents() = 0;
    virtual void WaitWithoutInput(int ms) = 0;
};

// Today's date.
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDate Today() const = 0;
};

// The operation panel as the fare engine sees it.
class IPanelView {
public:
    virtual ~IPanelView() = default;
    // Check2 "深夜料金".
    virtual bool LateNight() const = 0;
    // Selected items of List2(0..4) (route) or List3(0..2) (section) joined;
    // a list without selection contributes nothing.
    virtual QString ListDigits(bool route) const = 0;
    virtual void SetStepButtonsEnabled(bool enabled) = 0; // Command2(0), Command2(1)
    virtual void SetClearEnabled(bool enabled) = 0; // Check1
    virtual void SetInputFramesEnabled(bool enabled) = 0; // Frame1(0), Frame1(1)
    virtual void SetTapeGroupEnabled(bool enabled) = 0; // grpM_Tape
    virtual void SetFrame6Enabled(bool enabled) = 0; // scroll bars and late-night box
};
