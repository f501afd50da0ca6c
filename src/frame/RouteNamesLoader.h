#pragma once
// Reads the route's names file when a route is set and hands the names to
// the stop-name window and, in English, to the announcement tape. Without
// a file (or with a damaged one, reported on the standard error) both go
// back to Japanese only.
#include "fare/Ports.h"

class StopNameWindow;
class mdlM_Tape;

class RouteNamesLoader : public IRouteNames {
public:
    RouteNamesLoader(StopNameWindow& window, mdlM_Tape& tape);
    void NamesLoad(const QString& fareFolder, const QString& routeText) override;

private:
    StopNameWindow& window_;
    mdlM_Tape& tape_;
};
