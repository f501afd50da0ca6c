// Placeholder until the real fare table lands.
#include "fare/DataIo.h"

DataIo::DataIo() = default;
void DataIo::ClearFareTable() { FareTable = {}; }
bool DataIo::SetFareTableItem(int, int, const QString&) { return false; }
bool DataIo::SetFareTableItem(int, int, int) { return false; }
FareReadResult DataIo::ReadFareFile(const QString&, int, int) { return {FareReadError::Generic, QStringLiteral("not built"), {}}; }
QString DataIo::FarePath(const QString&, int) { return {}; }
void DataIo::Adopt(const FareReadResult&, int, const QString&) {}
