#pragma once
// Route setting, keypad entry, display clear, stepping and the board
// composition, driven by the operation panel's handlers.
#include "fare/DataIo.h"
#include "fare/Ports.h"

#include <QObject>
#include <optional>

class SettingsStore;

struct FarePorts {
    IBoardCells* board = nullptr;
    IStopNameScroller* scroller = nullptr;
    ISoundPlayer* sound = nullptr;
    IAnnouncements* tape = nullptr;
    ITicketPreview* preview = nullptr;
    IMessages* messages = nullptr;
    IUiPump* pump = nullptr;
    IClock* clock = nullptr;
    IPanelView* panel = nullptr;
    IRouteNames* names = nullptr; // none: Japanese only
};

class FareController : public QObject {
    Q_OBJECT
public:
    FareController(SettingsStore& settings, const FarePorts& ports, QObject* parent = nullptr);

    // Handlers of the operation panel.
    void CommandButton1Click(int i); // keypad key 0..9, 10 "系統", 11 "区間"
    void List2Click(int i); // a route digit list
    void List3Click(int i); // a section digit list
    void Command1Click(int r); // reset: 1 keypad frame, 0 digit-list frame
    void Command2Click(int i); // step: 0 back, 1 forward
    void Check1Click(bool pressed); // display clear pressed / released

    // Composes the board for stop number n (1..RecordCount).
    void DispData(int n);
    // Puts the loaded route at stop n (1..RecordCount) and composes it, with
    // no step sound: where a timetable ride begins. False, changing nothing,
    // for another n or without a route.
    bool MoveTo(int n);
    // A folder given for this run only, where both the route files and the
    // announcement tables are looked up instead of Text2(0) and Text2(1)
    // (never written into the settings). Empty: the settings' folders.
    void SetDataFolderOverride(const QString& folder) { dataFolderOverride_ = folder; }
    // The folder route setting reads fare files from: the override, else Text2(0).
    QString FareFolder() const;
    // Sets route `route` from `folder` (its fare file and announcement table)
    // as the reset does, for this one setting; the keypad's display shows it.
    void SetRouteFrom(const QString& folder, int route);

    // A table not saved anywhere, on the board at stop `stop` (1..its count);
    // the route the board had comes back with EndTrial. False, changing
    // nothing, for an empty table or another stop.
    bool ShowTrial(const FareReadResult& table, int stop);
    // The board back to the route it had before the first ShowTrial (a route
    // set since then stays).
    void EndTrial();
    bool InTrial() const { return beforeTrial_.has_value(); }

    // Keypad state.
    qint16 KeypadTarget() const { return keypadTarget_; }
    QString RouteDisplay() const { return routeDisplay_; }
    QString SectionDisplay() const { return sectionDisplay_; }
    QString TicketDate() const { return ticketDate_; }

    const DataIo& Data() const { return data_; }

signals:
    // The route or section display changed.
    void KeypadChanged();

private:
    // The current stop's ticket drawn again, once a route is set.
    void RedrawPreview();
    void SetRoute(
        const QString& fareFolder, const QString& tapeFolder, const QString& routeText, int section);
    SettingsStore& settings_;
    FarePorts ports_;
    DataIo data_;
    qint16 keypadTarget_ = 0;
    QString routeDisplay_;
    QString sectionDisplay_;
    QString ticketDate_;
    QString dataFolderOverride_;
    std::optional<DataIo> beforeTrial_; // the route under a trial table
};
