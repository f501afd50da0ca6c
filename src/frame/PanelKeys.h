#pragma once
// Every key of the panel, one row each: how it is written, what it does and
// the key sequences it answers to. The buttons' tooltips and the help window
// (F1) are made from these rows, so they cannot disagree.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <vector>

enum class PanelKey {
    Digits,
    Route,
    Section,
    Reset,
    Forward,
    Back,
    SwitchFrame,
    StopNames,
    RouteImporter,
    RouteEditor,
    TapeNext,
    TapeBack,
    TapeStop,
    TapeSet,
    RideWindow,
    RideStart,
    RidePause,
    RideStop,
    RideSpeed,
    RideClock,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    FullScreen,
    Help,
};

struct PanelKeyRow {
    PanelKey id;
    QString keys; // as the tooltips and the help write them: "← / PageUp"
    QString does; // "データ戻し"
    QList<QKeySequence> sequences;
};

// The rows in the order the help lists them.
const std::vector<PanelKeyRow>& PanelKeys();
const PanelKeyRow& KeyRow(PanelKey id);
// "データ戻し (← / PageUp)": a button's tooltip naming its key.
QString KeyTip(PanelKey id);
