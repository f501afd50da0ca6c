#pragma once
// Records a timetable ride of a route: the program's own board, set and
// stepped by the ride on a clock that jumps from moment to moment, one PNG
// picture whenever the board changes, a WAV of every sound and announcement
// at its moment, and the list of frame times.
#include "ride/core/RideSchedule.h"

#include <QString>
#include <QStringList>
#include <vector>

struct RideRenderRequest {
    QString routeFile; // a fare file (*.hy3); its timetable and announcement table beside it
    int speed = 1; // one of kRideSpeeds
    int from = 1; // the stop the ride starts at
    int interval = kDefaultStopInterval; // seconds between stops without a timetable
    QString settingsFile; // a settings file (*.in4) to ride with, or empty for the defaults
    QString framesDir; // made if missing
    bool speech = true; // announcements spoken into the WAV when the voice is installed
};

struct RideFrame {
    double seconds = 0; // from the start of the recording
    QString file; // in the frames folder
};

struct RideRenderResult {
    QString error; // why nothing (or not everything) was written, or empty
    QStringList notes; // what the user should know: no timetable, no voice
    std::vector<RideFrame> frames;
    double seconds = 0; // the recording's length
    int sounds = 0; // sounds and announcements in the WAV
    bool Ok() const { return error.isEmpty(); }
};

namespace RideRender {

// The files written in the frames folder.
inline const QString kFramesList = QStringLiteral("frames.txt"); // "seconds file" a line
inline const QString kConcatList = QStringLiteral("frames.ffconcat"); // for ffmpeg's concat input
inline const QString kSoundFile = QStringLiteral("ride.wav");
// The WAV's format: 16-bit stereo.
constexpr int kRate = 44100;

// Needs a QApplication. Never shows a message box.
RideRenderResult Render(const RideRenderRequest& request);

} // namespace RideRender
