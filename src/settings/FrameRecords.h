#pragma once
// The windows' records in the settings file. Plain data, no toolkit types.
#include <cstdint>

// Operation panel state, in its file field order.
struct CtrlDataInfo {
    // Index of the input frame last sent to the back: 0 the digit lists
    // (keypad shown), 1 the keypad (digit lists shown). The digit lists are
    // in front at the first start, so the keypad is the one at the back.
    int16_t InputFrame = 1;
    int32_t ScrollSpeed = 1; // HScroll1(0)
    int32_t ScrollWait = 0; // HScroll1(1)
    int16_t LateNight = 0; // Check2
    int16_t PreviewOpen = 0; // Check4
    int32_t PanelLeft = 0; // twips
    int32_t PanelTop = 0; // twips

    bool operator==(const CtrlDataInfo&) const = default;
};

// Board position.
struct FormInfo {
    int32_t BoardLeft = 0; // twips
    int32_t BoardTop = 0; // twips

    bool operator==(const FormInfo&) const = default;
};

// One board cell's digit settings, as the file keeps them for cells 1 to 126.
struct DegitCellInfo {
    int16_t Shift = 0;
    int16_t ZeroMode = 0;
    int16_t FillZero = 0;

    bool operator==(const DegitCellInfo&) const = default;
};
