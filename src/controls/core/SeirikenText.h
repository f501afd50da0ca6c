#pragma once
// Texts of the ticket-number labels and of the labelling schemes.
#include <QString>
#include <QStringList>

namespace SeirikenText {

constexpr int kSchemes = 12;

// Label 1's text in schemes 2..11 ("な し", "無 券", "券なし", "券無し", empty);
// empty for a scheme above 11.
QString Label1Text(int scheme);

// The number as a caption: "00" pattern with the zero prefix, in full-width digits.
QString NumberText(int number, bool zeroPrefix);

// Which labels get which numbers: label `label` shows `label + offset`, for
// labels firstLabel..126. `valid` is false for a scheme outside 0..11.
struct Numbering {
    bool valid = false;
    int firstLabel = 1;
    int offset = 0;
};
Numbering NumberingOf(int scheme);

// The twelve item texts of the labelling scheme list.
QStringList SchemeItems();

} // namespace SeirikenText
