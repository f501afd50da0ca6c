#pragma once
// Board cell preparation and the ticket-number header. The board's start-up
// defaults need the settings store and the board window: BoardStart::ApplyDefaults
// in the frame.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class M_Degit;
class QLabel;

namespace mdlN47_000 {

// Cells 1..126 (index 0 is the hidden template, untouched).
using Cells = std::array<M_Degit*, 127>;
using Labels = std::array<QLabel*, 127>;

// Every board cell gets typeface style 1 and is blanked.
void InitDegitCells(const Cells& degit);

// Writes the ticket numbers into labels 1..126 for labelling scheme 0..11,
// with a leading zero on one-digit numbers when zeroPrefix is not 0.
void SeirikenNumSet(const Labels& labels, short scheme, short zeroPrefix);

// The item texts of the labelling scheme list, positions 0..11.
QStringList Combo2Items();

// Shows SeirikenNumSet's error box (stop icon, OK only). Tests replace it;
// an empty function restores the real box.
using ErrorBox = std::function<void(const QString& title, const QString& text)>;
void SetErrorBox(ErrorBox box);

} // namespace mdlN47_000
