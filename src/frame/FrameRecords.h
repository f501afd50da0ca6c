#pragma once
// The windows' records in the settings file. Plain data, no toolkit types.
#include <cstdint>

// Operation panel state, in its file field order.
struct CtrlDataInfo {
    int16_t InputFrame = 0; // 0 keypad frame shown, 1 digit-list frame shown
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
