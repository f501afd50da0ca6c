// Placeholder until the real controller lands.
#include "fare/FareController.h"

FareController::FareController(SettingsStore& settings, const FarePorts& ports, QObject* parent)
    : QObject(parent), settings_(settings), ports_(ports) {}
void FareController::CommandButton1Click(int) {}
void FareController::List2Click(int) {}
void FareController::List3Click(int) {}
void FareController::Command1Click(int) {}
void FareController::Command2Click(int) {}
void FareController::Check1Click(bool) {}
void FareController::DispData(int) {}
