#pragma once
// What the command line asks of one run of the program.
#include <QString>
#include <QStringList>
#include <optional>

struct StartOptions {
    QString settingsFile; // --settings: the settings file for this run
    QString fareFolder; // --fare-folder: route files and announcement tables for this run only
    std::optional<int> rideRoute; // --ride N: a timetable ride of route N from the start
    int rideSpeed = 1; // --speed X, one of 1 2 5 10 30 60
    int rideFrom = 1; // --from STOP
    bool fullScreen = false; // --fullscreen [SCREEN]: the board alone on a whole screen
    QString fullScreenOn; // that screen (its number from 0, or its name); empty: the panel's other one
};

// The outcome of reading the command line: either options to start with, or
// an exit code with the text already printed (--help, --version, an error).
struct CommandLine {
    std::optional<StartOptions> start;
    int exitCode = 0;
};

// Reads the arguments (argv[0] included). Prints help, version and errors to
// the terminal; needs no display.
CommandLine ParseCommandLine(const QStringList& arguments);
